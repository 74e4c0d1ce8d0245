/*
 * Builds and runs the currency form on top of DataForm. createControls lays out a grid, a frame
 * holding five labelled text boxes and a million check box, and five picture buttons, all placed
 * in twips. onLoad opens a connection and the currency recordset and binds the grid to it.
 * onUnload releases them in reverse order. The remaining overrides move values between text1[1..5]
 * and the recordset's columns by position, and supply the checks and texts the base form asks for.
 */
#include "currency/frmCurrencyMaster.h"

#include "controls/host/ZelTextHost.h"
#include "data/SchemaVersion.h"
#include "data/Statements.h"
#include "forms/FormResources.h"
#include "forms/GridList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace pq::currency {

using controls::ZelTextHost;
using ui::GraphicalButton;

namespace {
// Each field number is both an index into text1 and the recordset column position it shows, so
// column 0 is never shown or written here.
constexpr int Country = 1;
constexpr int ShortName = 2;
constexpr int Currency = 3;
constexpr int SubCurrency = 4;
constexpr int Symbol = 5;
} // namespace

// A function-local static, built on first call and kept for the rest of the run; its connection
// and list are still opened and closed per load.
frmCurrencyMaster &frmCurrencyMaster::instance()
{
    static frmCurrencyMaster form;
    return form;
}

frmCurrencyMaster::frmCurrencyMaster()
    : DataForm(QStringLiteral("Currency Master"), 8745, 4305, 0x8000000E)
{
}

frmCurrencyMaster::~frmCurrencyMaster() = default;

void frmCurrencyMaster::createControls(QWidget *form)
{
    TDBGrid1 = new grid::DataGrid(form);
    twips::place(TDBGrid1, 60, 60, 4095, 4095);
    TDBGrid1->addColumn(QStringLiteral("Country"), QStringLiteral("Country"));
    TDBGrid1->addColumn(QStringLiteral("Currency"), QStringLiteral("Currecny"));
    TDBGrid1->setColumnWidth(0, twips::toPixelsX(2100));
    // The fields follow the list's current row.
    connect(TDBGrid1, &grid::DataGrid::rowColChanged, this, [this] { guarded([this] { showCurrentRow(); }); });
    // The lambda reads m_list each time it runs, so it sees the list opened by the latest load, or
    // null after unload.
    forms::GridList::filterAndSortOn(*TDBGrid1, [this] { return m_list.get(); }, m_sortText);
    connect(TDBGrid1, &grid::DataGrid::errorOccurred, this, [this](const QString &description) {
        ui::msgBox(description, ui::MsgButtons::Ok, ui::MsgIcon::None, this->form());
    });

    Frame1 = new QGroupBox(QStringLiteral("Currency Information."), form);
    twips::place(Frame1, 4260, 0, 4395, 3315);
    QFont captionFont = Frame1->font();
    captionFont.setBold(true);
    Frame1->setFont(captionFont);
    QPalette captionPalette = Frame1->palette();
    captionPalette.setColor(QPalette::WindowText, ui::colorFromOle(0x8000000D));
    Frame1->setPalette(captionPalette);

    // What the frame holds keeps the form's plain font and text colour, not the caption's.
    QFont plainFont = form->font();
    plainFont.setBold(false);
    // Qt passes the frame's bold font and caption colour on to its children, so each child has
    // both set back explicitly.
    const auto plain = [&plainFont](QWidget *widget) {
        widget->setFont(plainFont);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, ui::colorFromOle(0x80000012));
        widget->setPalette(palette);
    };
    // Both arrays are indexed by field number; entry 0 is unused. The rows step down by 360 twips:
    // Country at 240, Symbol at 1680.
    const char *labels[] = {nullptr, "Country :", "Short Name :", "Currency :", "Sub Currency :", "Symbol :"};
    const int tops[] = {0, 240, 600, 960, 1320, 1680};
    for (int i = Country; i <= Symbol; ++i) {
        auto *label = new QLabel(QString::fromLatin1(labels[i]), Frame1);
        plain(label);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        twips::place(label, 60, tops[i], 1395, 315);
        // Each box sits at twips x 1500 beside its label, starts empty and has IsTrim off.
        text1[i] = new ZelTextHost(Frame1, QRect(1500, tops[i], 2775, 315),
                                   {{QStringLiteral("Text"), QString()}, {QStringLiteral("IsTrim"), false}});
        text1[i]->setControlFont(plainFont);
    }
    chkMillion = new QCheckBox(QStringLiteral("Calculate in Million(s)"), Frame1);
    plain(chkMillion);
    twips::place(chkMillion, 1440, 2100, 1995, 255);
    ui::widenToCaption(chkMillion);

    const forms::FormResources &resources = forms::FormResources::current();
    const ui::ImageList &pictures = resources.ImageList2;
    // All buttons share top 3360 and size 795x855 twips; their lefts step by 900, from 4260 to
    // 7860. The last argument picks the button's picture from ImageList2.
    const auto button = [&](QPointer<GraphicalButton> &member, const char *caption, double left, int picture) {
        member = new GraphicalButton(QString::fromLatin1(caption), form);
        twips::place(member, left, 3360, 795, 855);
        member->setIcon(pictures.picture(picture));
        member->setCursor(resources.pointer);
    };
    button(cmdAdd, "&Add", 4260, 1);
    button(cmdEdit, "&Edit", 5160, 2);
    button(cmdDelete, "&Delete", 6060, 3);
    button(cmdClear, "C&lear", 6960, 5);
    button(cmdClose, "&Close", 7860, 6);

    setDataControls({cmdAdd, cmdEdit, cmdDelete, cmdClear, cmdClose, {TDBGrid1}, {Frame1}});
}

void frmCurrencyMaster::onLoad()
{
    m_cn = std::make_unique<db::Connection>(data::openDatabase(forms::FormResources::current().ConnectionString));
    m_list = std::make_unique<db::Recordset>();
    m_list->open(*m_cn, data::Statements::currencyList());
    // showCurrentRow fills the fields from the row the new list starts on.
    TDBGrid1->setDataSource(m_list.get());
    showCurrentRow();
}

void frmCurrencyMaster::onUnload()
{
    // The grid is unbound before m_list is destroyed, and the list goes before the connection it
    // was opened on. TDBGrid1 is checked because the QPointer is null once the widget is gone.
    if (TDBGrid1)
        TDBGrid1->setDataSource(nullptr);
    m_list.reset();
    m_cn.reset();
}

void frmCurrencyMaster::ClearField()
{
    for (int i = Country; i <= Symbol; ++i)
        text1[i]->setText(QString());
    chkMillion->setChecked(false);
}

void frmCurrencyMaster::InsertValuesIntoFields()
{
    for (int i = Country; i <= Symbol; ++i)
        text1[i]->setText(m_list->value(i).toString());
    chkMillion->setChecked(m_list->value(QStringLiteral("CalcMillion")).toInt() != 0);
}

void frmCurrencyMaster::AddToDatabase()
{
    for (int i = Country; i <= Symbol; ++i)
        m_list->setValue(i, text1[i]->text());
    // Stored as 1 or 0, matching the nonzero test used when reading.
    m_list->setValue(QStringLiteral("CalcMillion"), chkMillion->isChecked() ? 1 : 0);
}

bool frmCurrencyMaster::validate()
{
    // Symbol and the million box are not required; only these four texts must be filled.
    return requireFilled({
        {text1[Country]->text(), QStringLiteral("Enter Country"), text1[Country]},
        {text1[ShortName]->text(), QStringLiteral("Enter Short Name"), text1[ShortName]},
        {text1[Currency]->text(), QStringLiteral("Enter Currency"), text1[Currency]},
        {text1[SubCurrency]->text(), QStringLiteral("Enter Sub Currency"), text1[SubCurrency]},
    });
}

db::Recordset *frmCurrencyMaster::records() const
{
    return m_list.get();
}

QWidget *frmCurrencyMaster::firstField() const
{
    return text1[Country];
}

QString frmCurrencyMaster::deleteQuestion() const
{
    return QStringLiteral("Delete Currency");
}

void frmCurrencyMaster::deleteFailed()
{
    // The list may no longer match the table: read it again and show its first row.
    guarded([this] {
        // m_list is null when the form is not loaded; the check keeps requery off a null list.
        if (m_list)
            m_list->requery();
        showCurrentRow();
    });
}

} // namespace pq::currency
