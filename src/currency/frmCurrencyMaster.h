#pragma once

#include "forms/DataForm.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;

namespace pq::controls {
class ZelTextHost;
}
namespace pq::db {
class Connection;
class Recordset;
}
namespace pq::grid {
class DataGrid;
}
namespace pq::ui {
class GraphicalButton;
}

namespace pq::currency {

// The list of currencies: a grid of all currencies on the left, the current one's fields on the
// right. One object for the whole run; its connection and list live while it is loaded.
class frmCurrencyMaster final : public forms::DataForm
{
    Q_OBJECT

public:
    static frmCurrencyMaster &instance();
    ~frmCurrencyMaster() override;

    // The controls while the form is loaded. text1[i] shows the column at position i (1 to 5).
    QPointer<grid::DataGrid> TDBGrid1;
    QPointer<QGroupBox> Frame1;
    std::array<QPointer<controls::ZelTextHost>, 6> text1;
    QPointer<QCheckBox> chkMillion;
    QPointer<ui::GraphicalButton> cmdAdd;
    QPointer<ui::GraphicalButton> cmdEdit;
    QPointer<ui::GraphicalButton> cmdDelete;
    QPointer<ui::GraphicalButton> cmdClear;
    QPointer<ui::GraphicalButton> cmdClose;

    // The sort last chosen by a header click; kept while the form is closed.
    const QString &sortText() const { return m_sortText; }

protected:
    void createControls(QWidget *form) override;
    void onLoad() override;
    void onUnload() override;

    void ClearField() override;
    void InsertValuesIntoFields() override;
    void AddToDatabase() override;
    bool validate() override;
    db::Recordset *records() const override;
    QWidget *firstField() const override;
    QString deleteQuestion() const override;
    void deleteFailed() override;

private:
    frmCurrencyMaster();

    std::unique_ptr<db::Connection> m_cn;
    std::unique_ptr<db::Recordset> m_list;
    QString m_sortText;
};

} // namespace pq::currency
