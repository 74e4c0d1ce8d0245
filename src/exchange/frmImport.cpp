#include "exchange/frmImport.h"

#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "exchange/PaymentImport.h"
#include "exchange/ValueListDelegate.h"
#include "forms/FormResources.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/spreadsheet/SheetReader.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "wording/LabelTextMeasurer.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <memory>

namespace pq::exchange {

namespace {
constexpr int BankNameColumn = 0;
constexpr int PayeeNameColumn = 3;
} // namespace

frmImport &frmImport::instance()
{
    static frmImport form;
    return form;
}

frmImport::frmImport() : ChildForm(QStringLiteral("Import from  Excel"), 9555, 5115) {}

frmImport::~frmImport() = default;

void frmImport::createControls(QWidget *form)
{
    const QCursor &pointer = forms::FormResources::current().pointer;
    Command1 = new QPushButton(QStringLiteral("Select File"), form);
    twips::place(Command1, 3300, 180, 915, 315);
    Command1->setCursor(pointer);
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([this] { Command1_Click(); }); });

    TDBGrid1 = new grid::DataGrid(form);
    twips::place(TDBGrid1, 60, 720, 9375, 3615);
    // The rows of one sheet are few and are put right, not searched: no filter bar.
    TDBGrid1->setFilterBar(false);
    const char *columns[][2] = {{"Bank Name", "BankName"}, {"Cheque No", "ChequeNo"},
                                {"Cheque Date", "ChequeDate"}, {"Payee Name", "PayeeName"},
                                {"Amount", "Amount"}, {"BankErr", "BankErr"}, {"ChqNoErr", "ChqNoErr"}};
    for (const auto &column : columns) {
        const int c = TDBGrid1->addColumn(QString::fromLatin1(column[0]), QString::fromLatin1(column[1]));
        // The sheet's values can be put right in the list; the marks are the import's own.
        TDBGrid1->setColumnEditable(c, c < 5);
    }
    // Every column in view: a number, date or mark as wide as its longest value or its caption,
    // the two names sharing the rest.
    QHeaderView *header = TDBGrid1->horizontalHeader();
    const int margins = 4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (const auto &[column, longest] : {std::pair{1, "2147483647"}, std::pair{2, "31/12/2026"},
                                          std::pair{4, "99,99,99,999.00"}, std::pair{5, ""}, std::pair{6, ""}}) {
        const int caption = header->fontMetrics().horizontalAdvance(TDBGrid1->caption(column));
        const int value = TDBGrid1->fontMetrics().horizontalAdvance(QLatin1String(longest));
        header->resizeSection(column, std::max(caption, value) + margins);
    }
    for (int c : {BankNameColumn, PayeeNameColumn})
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    connect(TDBGrid1, &grid::DataGrid::errorOccurred, this, [this](const QString &description) {
        ui::msgBox(description, ui::MsgButtons::Ok, ui::MsgIcon::None, this->form());
    });

    Command4 = new QPushButton(QStringLiteral("Import Records"), form);
    twips::place(Command4, 7500, 4440, 1635, 375);
    Command4->setCursor(pointer);
    connect(Command4, &QPushButton::clicked, this, [this] { guarded([this] { Command4_Click(); }); });

    Label1 = new QLabel(QStringLiteral("Please select proper bank name"), form);
    Label4 = new QLabel(QStringLiteral("Cheque no already exist"), form);
    for (QLabel *label : {Label1.data(), Label4.data()}) {
        label->adjustSize();
        label->hide();
    }
    twips::place(Label1, 120, 4440);
    twips::place(Label4, 120, 4680);
}

void frmImport::onLoad()
{
    m_cn = std::make_unique<db::Connection>(data::openDatabase(forms::FormResources::current().ConnectionString));
    // The grid offers the known bank names when a bank name is put right.
    db::Recordset banks;
    banks.open(*m_cn, data::Statements::bankList());
    QStringList names;
    QList<grid::ValueItem> items;
    for (int row = 0; row < banks.recordCount(); ++row) {
        const QString name = banks.valueAt(row, banks.fieldIndex(QStringLiteral("BankName"))).toString();
        names << name;
        items.append({name, name});
    }
    TDBGrid1->setValueItems(BankNameColumn, items);
    TDBGrid1->setItemDelegateForColumn(BankNameColumn, new ValueListDelegate(names, TDBGrid1));

    m_rsEntry = std::make_unique<db::Recordset>();
    m_rsEntry->open(*m_cn, data::Statements::newEntries());
    m_measurer = std::make_unique<wording::LabelTextMeasurer>();
}

void frmImport::onUnload()
{
    if (TDBGrid1)
        TDBGrid1->setDataSource(nullptr);
    m_rsImport.reset();
    m_rsEntry.reset();
    m_cn.reset();
    m_measurer.reset();
}

db::Connection &frmImport::connection() const
{
    if (!m_cn || !m_rsEntry || !m_measurer)
        throw Error(QStringLiteral("The database is not open."));
    return *m_cn;
}

void frmImport::Command1_Click()
{
    const QString path =
        ui::openFileName(form(), QString(), QStringLiteral("Spreadsheets (*.xls *.xlsx *.ods *.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    // Only the database library opens the database's files: a read and close of one here would
    // drop every lock this program holds on it.
    const QString chosen = QFileInfo(path).canonicalFilePath();
    const QString database = QFileInfo(connection().filePath()).canonicalFilePath();
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        if (!chosen.isEmpty() && chosen == database + QLatin1String(suffix))
            throw Error(QStringLiteral("\"%1\" is a file of the program's database, not a workbook.").arg(path));
    }
    const spreadsheet::SheetReader sheet(path);
    const QList<QVariantList> rows = sheet.rows(QStringLiteral("Sheet1"));
    auto list = std::make_unique<db::Recordset>();
    list->openInMemory(importFields());
    fillImportList(*list, rows);
    TDBGrid1->setDataSource(list.get());
    m_rsImport = std::move(list);
    // FreeXL gives a cell filled by a formula as empty; the other readers give its saved value.
    m_formulas = QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
                     ? FormulaValues::NotRead
                     : FormulaValues::Read;
}

void frmImport::Command4_Click()
{
    if (!m_rsImport)
        return;
    db::Connection &cn = connection();
    ImportMarks marks;
    // The list is let go during the run: it changes row by row, and the grid need only show the end.
    TDBGrid1->setDataSource(nullptr);
    const auto showOutcome = [&] {
        TDBGrid1->setDataSource(m_rsImport.get());
        if (marks.unknownBank)
            Label1->show();
        if (marks.usedCheque)
            Label4->show();
    };
    bool finished = false;
    try {
        const std::unique_ptr<ui::Progress> progress =
            ui::progress(QStringLiteral("Importing records"), m_rsImport->recordCount(), form());
        finished = importPayments(cn, *m_rsEntry, *m_rsImport, *m_measurer, m_formulas, marks, progress.get());
    } catch (...) {
        showOutcome();
        throw;
    }
    showOutcome();
    if (!finished)
        ui::msgBox(QStringLiteral("The import was cancelled: nothing was imported."), ui::MsgButtons::Ok,
                   ui::MsgIcon::Information, form());
}

} // namespace pq::exchange
