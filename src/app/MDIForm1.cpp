/*
 * Builds and runs the main window as one object for the whole run. show() creates the window once:
 * a toolbar strip over an MDI area, seven buttons, a Ctrl+B backup shortcut and an
 * application-wide F1 help shortcut. Four buttons open forms through factories registered with
 * setToolbarForm, while the others open About, close the window or back up. Every way of closing
 * reaches MainWindow::closeEvent and then windowClosing, which closes the children, saves the
 * geometry, backs up and quits. An optional QSettings keeps the window's geometry and, through
 * formLoaded, each form's last tab.
 */
#include "app/MDIForm1.h"

#include "app/Artwork.h"
#include "app/BackupCommands.h"
#include "app/CenterChild.h"
#include "app/UsageHelp.h"
#include "app/frmAbout.h"
#include "chequebook/frmChequeMaster.h"
#include "currency/frmCurrencyMaster.h"
#include "exchange/frmImport.h"
#include "forms/FormResources.h"
#include "payments/frmPayment.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ChildForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace pq::app {

// The main window itself: its closing, however it comes, unloads the children and ends the program.
class MainWindow final : public QMainWindow
{
public:
    // The window has no parent and deletes itself once a close is accepted; the owner's QPointer
    // members then read null.
    explicit MainWindow(MDIForm1 *owner) : m_owner(owner) { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event leaves the window open when a child form refused to close.
        if (m_owner->windowClosing())
            event->accept();
        else
            event->ignore();
    }

private:
    MDIForm1 *m_owner;
};

namespace {
constexpr quint32 MdiBackColor = 0x00D0684F;
constexpr quint32 ToolbarButtonBackColor = 0x00E0E0E0;
const QString GeometryKey = QStringLiteral("MainWindow/Geometry");

// The key joins the form's caption with the tab widget's position in findChildren order. For
// example, caption "Payment" and its second tab widget give "Forms/Payment/Tab1", so two forms
// with one caption share keys.
QString tabKey(const pq::ui::ChildForm &form, int tabs)
{
    return QStringLiteral("Forms/%1/Tab%2").arg(form.caption()).arg(tabs);
}
} // namespace

// Created on the first call and kept for the rest of the run.
MDIForm1 &MDIForm1::instance()
{
    static MDIForm1 form;
    return form;
}

// The six pictures go in this order because ImageList2's 1-based indices rely on it.
MDIForm1::MDIForm1()
    : m_imageList2({Artwork::path("add"), Artwork::path("edit"), Artwork::path("delete"), Artwork::path("print"),
                    Artwork::path("clear"), Artwork::path("close")})
{
    // The working forms take the button pictures and the pointer from the form layer.
    forms::FormResources resources = forms::FormResources::current();
    // The form layer's current resources are copied, changed and installed back, so fields other
    // than the pictures and the pointer keep their values.
    resources.ImageList2 = m_imageList2;
    resources.pointer = Artwork::pointer();
    forms::FormResources::install(std::move(resources));

    // The lambdas call each form's instance() only when its button is clicked, so no working form
    // is touched while the main window is built.
    setToolbarForm(ToolbarForm::ChequeBook, []() -> pq::ui::ChildForm & { return chequebook::frmChequeMaster::instance(); });
    setToolbarForm(ToolbarForm::Currency, []() -> pq::ui::ChildForm & { return currency::frmCurrencyMaster::instance(); });
    setToolbarForm(ToolbarForm::Payment, []() -> pq::ui::ChildForm & { return payments::frmPayment::instance(); });
    setToolbarForm(ToolbarForm::Import, []() -> pq::ui::ChildForm & { return exchange::frmImport::instance(); });
}

MDIForm1::~MDIForm1() = default;

QIcon MDIForm1::icon() const { return Artwork::appIcon(); }

void MDIForm1::show()
{
    // A second call while the window is loaded does nothing; it does not even raise the window.
    if (isLoaded())
        return;
    // The controls must exist first, because cmdBankMaster is only created in createControls.
    createControls();
    // Load handler: the Cheque Book button shows the main window's own icon.
    cmdBankMaster->setIcon(icon());
    // The size and place of the last run (maximised or not); the first run opens maximised.
    if (m_settings && m_window->restoreGeometry(m_settings->value(GeometryKey).toByteArray()))
        m_window->show();
    else
        m_window->showMaximized();
}

void MDIForm1::createControls()
{
    auto *window = new MainWindow(this);
    m_window = window;
    window->setWindowTitle(QStringLiteral("Scrivel (Version 5.4) Orvane"));
    window->setWindowIcon(icon());
    // This size applies only before show(), which then restores the saved geometry or maximises
    // the window.
    window->resize(twips::toPixelsX(8880), twips::toPixelsY(8310));

    auto *central = new QWidget(window);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbar has a fixed 630-twip height, and the stretch factor 1 on the MDI area below
    // gives the area all the remaining height.
    Toolbar1 = new QWidget(central);
    Toolbar1->setFixedHeight(twips::toPixelsY(630));
    Toolbar1->setAutoFillBackground(true);
    layout->addWidget(Toolbar1);

    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setBackground(pq::ui::colorFromOle(MdiBackColor));
    layout->addWidget(m_mdiArea, 1);
    window->setCentralWidget(central);

    // The reference to the QPointer member lets the loop store each new button in its own field.
    struct ButtonDesign
    {
        QPointer<pq::ui::GraphicalButton> &button;
        int left;
        const char *tooltip;
        const char *picture;
    };
    // The buttons are 675 twips wide and start every 720 twips from 0 to 4320, leaving a 45-twip
    // gap. cmdBankMaster gets no picture here because show() gives it the window's icon.
    const ButtonDesign buttons[] = {
        {cmdBankMaster, 0, "Cheque Book", nullptr},
        {cmdCurrency, 720, "Currency Master", "currency"},
        {cmdPayment, 1440, "Payment", "payment"},
        {Command1, 2160, "Import", "import"},
        {cmdAbout, 2880, "About Us", "info"},
        {cmdExit, 3600, "Exit", "exit"},
        {cmdBackup, 4320, "Back Up Now (Ctrl+B)", "backup"},
    };
    for (const ButtonDesign &design : buttons) {
        auto *button = new pq::ui::GraphicalButton(Toolbar1);
        twips::place(button, design.left, 0, 675, 615);
        button->setToolTip(QString::fromLatin1(design.tooltip));
        button->setCursor(Artwork::pointer());
        if (design.picture)
            button->setIcon(Artwork::picture(design.picture));
        design.button = button;
    }
    // All but the Currency button have the light grey face.
    for (auto *button : {cmdBankMaster.data(), cmdPayment.data(), Command1.data(), cmdAbout.data(), cmdExit.data(),
                         cmdBackup.data()})
        button->setBackColor(pq::ui::colorFromOle(ToolbarButtonBackColor));

    // Form buttons go through openToolbarForm, so a button whose factory was cleared or never set
    // does nothing when clicked.
    connect(cmdBankMaster, &QAbstractButton::clicked, this, [this] { openToolbarForm(ToolbarForm::ChequeBook); });
    connect(cmdCurrency, &QAbstractButton::clicked, this, [this] { openToolbarForm(ToolbarForm::Currency); });
    connect(cmdPayment, &QAbstractButton::clicked, this, [this] { openToolbarForm(ToolbarForm::Payment); });
    connect(Command1, &QAbstractButton::clicked, this, [this] { openToolbarForm(ToolbarForm::Import); });
    connect(cmdAbout, &QAbstractButton::clicked, this,
            [this] { pq::ui::runHandler([] { CenterChild(frmAbout::instance()); }, m_window); });
    // Exit calls unload, which closes the window and so takes the same closeEvent path as the
    // close box.
    connect(cmdExit, &QAbstractButton::clicked, this, &MDIForm1::unload);
    connect(cmdBackup, &QAbstractButton::clicked, this, [this] { backUpNow(m_window); });
    // The shortcut clicks the button instead of calling backUpNow itself, so Ctrl+B and the button
    // share one path.
    auto *backup = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), window);
    connect(backup, &QShortcut::activated, cmdBackup, &QAbstractButton::click);
    pq::ui::nameControls(window);

    // F1 in any of the program's windows shows how to use it.
    auto *help = new QShortcut(QKeySequence::HelpContents, window, nullptr, nullptr, Qt::ApplicationShortcut);
    // The MDI area's top-left corner is mapped to screen coordinates, so help is placed over the
    // forms' area below the toolbar.
    connect(help, &QShortcut::activated, this, [this] {
        UsageHelp::show(m_window, QRect(m_mdiArea->mapToGlobal(QPoint(0, 0)), m_mdiArea->size()));
    });
}

void MDIForm1::unload()
{
    // With no window, either never shown or already closed, this does nothing.
    if (m_window)
        m_window->close();
}

double MDIForm1::scaleWidth() const
{
    // The viewport's pixel size is converted to twips; both this and scaleHeight return 0 while
    // the window is unloaded.
    return m_mdiArea ? twips::fromPixelsX(m_mdiArea->viewport()->width()) : 0.0;
}

double MDIForm1::scaleHeight() const
{
    return m_mdiArea ? twips::fromPixelsY(m_mdiArea->viewport()->height()) : 0.0;
}

void MDIForm1::setToolbarForm(ToolbarForm button, std::function<pq::ui::ChildForm &()> form)
{
    // at() throws std::out_of_range for a value outside the four enumerators, and an empty
    // function clears that button's form.
    m_toolbarForms.at(std::size_t(button)) = std::move(form);
}

void MDIForm1::setSettings(std::unique_ptr<QSettings> settings)
{
    m_settings = std::move(settings);
}

void MDIForm1::formLoaded(pq::ui::ChildForm &form)
{
    // Without settings or a form widget, the tabs are neither restored nor tracked.
    if (!m_settings || !form.form())
        return;
    const QList<QTabWidget *> tabs = form.form()->findChildren<QTabWidget *>();
    for (int i = 0; i < tabs.size(); ++i) {
        QTabWidget *tab = tabs.at(i);
        const QString key = tabKey(form, i);
        bool known = false;
        // toInt's flag tells a missing or unreadable value from a stored 0. A saved index outside
        // the tab count, such as 5 on a widget with 3 tabs, is ignored.
        const int last = m_settings->value(key).toInt(&known);
        if (known && last >= 0 && last < tab->count())
            tab->setCurrentIndex(last);
        // This is connected after the restore, so restoring does not write the value straight
        // back; each later change is saved at once.
        connect(tab, &QTabWidget::currentChanged, this, [this, key](int index) {
            if (m_settings)
                m_settings->setValue(key, index);
        });
    }
}

void MDIForm1::openToolbarForm(ToolbarForm button)
{
    const auto &form = m_toolbarForms.at(std::size_t(button));
    if (form)
        pq::ui::runHandler([&form] { CenterChild(form()); }, m_window);
}

bool MDIForm1::windowClosing()
{
    // Each child runs its own unload handler before the main window goes; a form that keeps the
    // entry being typed keeps the program running.
    if (m_mdiArea) {
        // closeAllSubWindows lets each child refuse, and a child still visible afterwards is taken
        // as a refusal.
        m_mdiArea->closeAllSubWindows();
        const QList<QMdiSubWindow *> left = m_mdiArea->subWindowList();
        if (std::any_of(left.cbegin(), left.cend(), [](const QMdiSubWindow *form) { return !form->isHidden(); }))
            return false;
    }
    if (m_settings && m_window) {
        // sync writes the file now because the program quits right after this.
        m_settings->setValue(GeometryKey, m_window->saveGeometry());
        m_settings->sync();
    }
    // The forms' connections are closed: the day's backup holds all they saved.
    backUpOnClosing(m_window);
    // The pointers are cleared now so isLoaded is false and scaleWidth returns 0 at once, without
    // waiting for the window's deferred deletion.
    m_window = nullptr;
    m_mdiArea = nullptr;
    // quit ends the event loop that main's exec runs; returning true makes closeEvent accept the
    // close.
    QCoreApplication::quit();
    return true;
}

} // namespace pq::app
