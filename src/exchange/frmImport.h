#pragma once

#include "exchange/PaymentImport.h"
#include "platform/ui/ChildForm.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace pq::db {
class Connection;
class Recordset;
} // namespace pq::db
namespace pq::grid {
class DataGrid;
}
namespace pq::wording {
class LabelTextMeasurer;
}

namespace pq::exchange {

// "Import from  Excel": payments read from the sheet "Sheet1" of a workbook (.xls, .xlsx, .ods) or
// from a .csv into a list,
// then imported into the register; the rows that cannot be imported stay in the list, marked, to
// be put right and imported again. One object for the whole run.
class frmImport final : public ui::ChildForm
{
    Q_OBJECT

public:
    static frmImport &instance();
    ~frmImport() override;

    // The controls while the form is loaded.
    QPointer<QPushButton> Command1; // "Select File"
    QPointer<grid::DataGrid> TDBGrid1;
    QPointer<QPushButton> Command4; // "Import Records"
    QPointer<QLabel> Label1;        // "Please select proper bank name"
    QPointer<QLabel> Label4;        // "Cheque no already exist"
    QPointer<QLabel> lblSheet;      // which sheet was read, when it is not "Sheet1"

protected:
    void createControls(QWidget *form) override;
    void onLoad() override;
    void onUnload() override;

private:
    frmImport();
    void Command1_Click();
    void Command4_Click();
    // The order of the text dates of the sheet's date column; the clerk is asked when the column
    // cannot tell and askable. Nothing when the clerk cancels; throws when the rows contradict.
    std::optional<TextDateOrder::Order> textDateOrder(const QList<QVariantList> &rows, bool askable);
    db::Connection &connection() const;

    std::unique_ptr<db::Connection> m_cn;
    std::unique_ptr<db::Recordset> m_rsEntry;
    std::unique_ptr<db::Recordset> m_rsImport;
    std::unique_ptr<wording::LabelTextMeasurer> m_measurer; // the payee and words fitting
    FormulaValues m_formulas = FormulaValues::NotRead; // how the chosen sheet gives formula cells
};

} // namespace pq::exchange
