/*
 * Runs the start-up sequence. start() takes the single-instance guard, shows the splash centred
 * and starts Timer1 at a two-second interval. A tick finds the data folder, creates a local
 * database when needed, hands the connection string to the form layer, shows the main window and
 * unloads the splash. If the tick fails, unload is never reached, so the timer keeps running and
 * tries again. m_inTick keeps ticks from overlapping.
 */
#include "app/frmSplash.h"

#include "app/Artwork.h"
#include "app/MDIForm1.h"
#include "app/Maker.h"
#include "data/ConnectionSettings.h"
#include "forms/FormResources.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

namespace pq::app {

using pq::ui::formFont;

frmSplash &frmSplash::instance()
{
    static frmSplash form;
    return form;
}

// The guard is keyed on the name "payquill".
frmSplash::frmSplash() : m_guard(QStringLiteral("payquill")) {}

bool frmSplash::start()
{
    // The guard is tried on every call, before the loaded check.
    if (!m_guard.acquire())
        return false;
    if (isLoaded())
        return true;
    createControls();
    // The window's centre is moved onto the centre of the screen's available area; without a
    // primary screen it stays where it was created.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    // With the 2000 ms interval, the first tick comes about two seconds after the splash appears.
    Timer1->start();
    return true;
}

void frmSplash::createControls()
{
    // Fixed dialog border without a caption; kept out of the taskbar.
    window = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    // Once deleted on close, the window QPointer reads null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    // The splash is fixed at 6780 by 2550 twips, converted to pixels for each axis.
    window->setFixedSize(twips::toPixelsX(6780), twips::toPixelsY(2550));
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, pq::ui::colorFromOle(0x8000000E));
    window->setPalette(pal);

    // Parented to the window, the timer is deleted along with it.
    Timer1 = new QTimer(window);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::timer1Tick);

    Frame1 = new QGroupBox(window);
    twips::place(Frame1, 60, 0, 6660, 2490);

    Image1 = new QLabel(Frame1);
    twips::place(Image1, 4560, 120, 1965, 2325);
    Image1->setScaledContents(true);
    Image1->setPixmap(Artwork::picture("splash").pixmap(Image1->size()));

    lblProductName = new QLabel(QStringLiteral("Scrivel"), Frame1);
    lblProductName->setFont(formFont("Arial", 15.75, true));
    lblProductName->adjustSize();
    // adjustSize sets the label's size from its font first, so place only sets its position.
    twips::place(lblProductName, 540, 300);

    lblVersion = new QLabel(QStringLiteral("Version 5.4"), Frame1);
    lblVersion->setFont(formFont("Arial", 12, true));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->adjustSize();
    twips::place(lblVersion, 3120, 900);

    lblCompany = new QLabel(QStringLiteral("Company : ") + QString::fromLatin1(maker::Name) + QStringLiteral(" (")
                                + QString::fromLatin1(maker::MailAddress) + QStringLiteral(")"),
                            Frame1);
    twips::place(lblCompany, 180, 2100, 4335, 255);
    lblCompany->setFont(formFont("Arial", 9.75));
    // The company line is built but hidden, so it never shows.
    lblCompany->hide();
}

void frmSplash::timer1Tick()
{
    // A failure's message box must not be joined by another one from the next tick.
    if (m_inTick)
        return;
    // The flag is set before runHandler because a failure's message box can let the timer fire
    // again while it is open.
    m_inTick = true;
    pq::ui::runHandler(
        [this] {
            // m_programDir, when set, replaces applicationDirPath; an empty folder is treated as a
            // failure.
            const QString dir = m_programDir.value_or(QCoreApplication::applicationDirPath());
            if (dir.isEmpty())
                throw Error(QStringLiteral("The program's folder is not known."));
            // An installed program keeps its data in the user's folder, made on the first start,
            // unless its settings there name the office's server.
            const QString folder = settings::dataFolder(dir);
            // The folder is recorded before any work, for later callers of
            // settings::currentDataFolder.
            settings::setCurrentDataFolder(folder);
            // A non-empty serverUri means the folder's settings name a server.
            const bool onServer = !data::serverUri(folder).isEmpty();
            // A database is created only in a folder other than the program's, and only without a
            // server. When the folder is the program's own, nothing is created even if the
            // database is missing.
            if (folder != dir && !onServer)
                data::createMissingDatabase(folder);
            const QString connectionString = data::databaseConnectionString(folder);
            // The string goes to the form layer's resources and is not stored through
            // setConnectionString.
            forms::FormResources::setConnectionString(connectionString);
            // The main window is shown before the splash unloads.
            MDIForm1::instance().show();
            // Clerks at several desks see which register they write into (never the password).
            if (QMainWindow *main = MDIForm1::instance().window(); main && onServer)
                main->setWindowTitle(main->windowTitle() + QStringLiteral(" - ")
                                     + db::Connection::describeTarget(connectionString));
            // unload stops Timer1, so no tick follows a success; an exception skips this line and
            // the timer goes on.
            unload();
        },
        window);
    // The flag is cleared only after runHandler returns, which includes waiting for any message
    // box it showed.
    m_inTick = false;
}

void frmSplash::unload()
{
    // A second call, or a call after the window was deleted, does nothing.
    if (!window)
        return;
    // The timer is stopped before the window closes; the window's deletion takes the timer with
    // it.
    Timer1->stop();
    window->close();
    // The pointer is cleared at once so isLoaded is false without waiting for the deferred
    // deletion.
    window = nullptr;
}

} // namespace pq::app
