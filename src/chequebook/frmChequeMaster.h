#pragma once

#include "chequebook/SizingHandles.h"
#include "forms/DataForm.h"
#include "printing/BankPrintStyle.h"

#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pq::controls {
class AutoComboHost;
class ZelTextHost;
} // namespace pq::controls
namespace pq::db {
class Connection;
class Recordset;
} // namespace pq::db
namespace pq::grid {
class DataGrid;
}
namespace pq::ui {
class GraphicalButton;
}

namespace pq::chequebook {

class DateBoxes;
class ChequeBookList;
class LayoutDesigner;
class Ruler;

// The cheque book: the bank accounts, and for each the layout of its cheque leaf, designed by
// dragging over a picture of the cheque. One object for the whole run; its connection and bank
// list live while it is loaded.
class frmChequeMaster final : public forms::DataForm
{
    Q_OBJECT

public:
    static frmChequeMaster &instance();
    ~frmChequeMaster() override;

    // The controls while the form is loaded.
    QPointer<grid::DataGrid> TDBGrid1;
    QPointer<ui::GraphicalButton> cmdAdd;
    QPointer<ui::GraphicalButton> cmdSaveAs;
    QPointer<ui::GraphicalButton> cmdEdit;
    QPointer<ui::GraphicalButton> cmdDelete;
    QPointer<ui::GraphicalButton> cmdClear;
    QPointer<ui::GraphicalButton> cmdClose;
    QPointer<QGroupBox> Frame2;
    std::array<QPointer<QLabel>, 4> Label1; // 0 and 3 exist
    QPointer<controls::ZelTextHost> txtBankName;
    QPointer<controls::AutoComboHost> cmbCurrecny;
    QPointer<Ruler> Picture2; // horizontal ruler
    QPointer<Ruler> Picture1; // vertical ruler
    QPointer<LayoutDesigner> Frame1;
    // The bank's date style, in the designer's free area under the cheque, and for boxed dates
    // the boxes' pitch in twips beside the date element, which shows the eight boxes.
    QPointer<QComboBox> cmbDateStyle;
    QPointer<QSpinBox> txtDatePitch;
    QPointer<DateBoxes> picDateBoxes;
    // Prints the shown bank's calibration page and keeps its printer offsets.
    QPointer<QPushButton> cmdCalibrate;
    QPointer<ChequeBookList> lstChequeBooks; // the shown bank's cheque books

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
    QString saveCaption() const override;
    void prepareNewRecord() override;
    void deleteRecord() override;

private:
    frmChequeMaster();
    // Throws when the database did not open at load.
    db::Connection &connection() const;
    void showFailure(const QString &description);
    void PopulateCombo();
    void RefreshCheque();
    void saveAsClicked();
    void calibrateClicked();
    // Shows a bank's date style in the designer.
    void showDateStyle(const printing::DateStyle &style);
    printing::DateStyle dateStyle() const;
    // ClearField, then the first bank when there is one.
    void showFirstBank();

    std::unique_ptr<db::Connection> m_cn;
    std::unique_ptr<db::Recordset> m_rsBank;
    std::unique_ptr<db::Recordset> m_rsTemp;
    // Outlives the designer, as the handles' state lasts the whole run.
    SizingHandles m_handles;
};

} // namespace pq::chequebook
