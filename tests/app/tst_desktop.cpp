// The program on a desktop: F1 shows how to use it, the window and the forms' tabs come back as
// they were left, and every caption reads on a dark palette as on a light one.

#include "FormTest.h"

#include "app/MDIForm1.h"
#include "app/UsageHelp.h"
#include "app/frmAbout.h"
#include "chequebook/frmChequeMaster.h"
#include "controls/host/AutoComboHost.h"
#include "currency/frmCurrencyMaster.h"
#include "exchange/frmImport.h"
#include "payments/frmPayment.h"
#include "platform/ui/ReadableText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <map>

using pq::app::MDIForm1;

namespace {

QTextBrowser *helpWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<QTextBrowser *>(window); help && help->isVisible())
            return help;
    }
    return nullptr;
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    return dark;
}

// The colour most of the pixels of rect have in picture: what the text stands on.
QColor commonColor(const QImage &picture, const QRect &rect)
{
    std::map<QRgb, int> counts;
    const QRect inside = rect.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (const auto &[color, count] : counts) {
        if (count > most) {
            best = color;
            most = count;
        }
    }
    return QColor::fromRgb(best);
}

// Captions whose text colour (in the state they are in) stands too faint on what the window shows
// behind them.
QStringList faintCaptions(QWidget *window)
{
    const QImage shown = window->grab().toImage();
    QStringList faint;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        QRect area = widget->rect();
        QColor ink = widget->palette().color(widget->foregroundRole());
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
        } else if (qobject_cast<QCheckBox *>(widget)) {
            text = static_cast<QCheckBox *>(widget)->text();
        } else if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            text = box->text();
            ink = box->palette().color(QPalette::Text);
        } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
            // The caption in the frame's edge, in the palette's window text (as the Fusion style
            // paints it, whatever the style's hint says).
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = text = frame->title();
            option.textAlignment = frame->alignment();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            area = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
            ink = frame->palette().color(QPalette::WindowText);
        } else {
            continue;
        }
        // A caption in its own background's colour is not there to be read (the designer's bars).
        if (widget->autoFillBackground() && widget->palette().color(widget->backgroundRole()) == ink)
            continue;
        if (text.trimmed().isEmpty() || !widget->isVisible())
            continue;
        const QRect rect(widget->mapTo(window, area.topLeft()), area.size());
        const QColor back = commonColor(shown, rect);
        // A disabled caption may be dimmed, as the desktop dims it, but must still show.
        if (pq::ui::contrastRatio(ink, back) < (widget->isEnabled() ? 3.0 : 1.5))
            faint.append(QStringLiteral("\"%1\" %2 on %3").arg(text, ink.name(), back.name()));
    }
    return faint;
}

} // namespace

class TestDesktop : public QObject, private formtest::FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f1ShowsHowToUseTheProgram();
    void windowAndTabComeBackOnTheNextStart();
    void captionsReadOnADarkPalette_data();
    void captionsReadOnADarkPalette();
    void desktopDarkSchemeReachesTheForms();
    void everyFormFitsTheScreen_data();
    void everyFormFitsTheScreen();

private:
    // Opens a form by its toolbar button, on its details tab for "Payment Details".
    pq::ui::ChildForm &open(const QString &window);

    QTemporaryDir m_settings;
    pq::ui::ChildForm *m_open = nullptr;
};

void TestDesktop::initTestCase()
{
    MDIForm1::instance().setSettings(
        std::make_unique<QSettings>(m_settings.filePath(QStringLiteral("payquill.conf")), QSettings::IniFormat));
    formtest::showMainWindow();
    // The first start: maximised.
    QVERIFY(MDIForm1::instance().window()->isMaximized());
}

void TestDesktop::init()
{
    startCase();
}

void TestDesktop::cleanup()
{
    endCase(m_open ? *m_open : pq::app::frmAbout::instance());
    m_open = nullptr;
}

void TestDesktop::f1ShowsHowToUseTheProgram()
{
    QVERIFY(!helpWindow());
    QWidget *main = MDIForm1::instance().window();
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(main->width() / 2, main->height() / 2));
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    formtest::press(Qt::Key_F1);
    QTextBrowser *help = helpWindow();
    QVERIFY(help);
    const QString text = help->toPlainText();
    QVERIFY2(text.startsWith(QLatin1String("Using it")), qPrintable(text.left(80)));
    for (const char *part : {"Cheque Book", "Currency Master", "Payment", "Import", "About Us"})
        QVERIFY2(text.contains(QLatin1String(part)), part);
    QVERIFY(!text.contains(QLatin1String("scripts/test.sh"))); // the set-up is not for the clerk
    // Over the forms' area, never over the toolbar or off the screen's corner.
    QWidget *toolbar = MDIForm1::instance().Toolbar1;
    QWidget *area = MDIForm1::instance().mdiArea();
    QVERIFY(help->geometry().top() > toolbar->mapToGlobal(QPoint(0, toolbar->height())).y());
    QVERIFY(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).contains(help->geometry()));
    help->close();

    // From inside a form too.
    formtest::openFromToolbar(MDIForm1::instance().cmdCurrency, pq::currency::frmCurrencyMaster::instance());
    m_open = &pq::currency::frmCurrencyMaster::instance();
    formtest::press(Qt::Key_F1);
    QVERIFY(helpWindow());
    helpWindow()->close();
}

void TestDesktop::windowAndTabComeBackOnTheNextStart()
{
    MDIForm1 &main = MDIForm1::instance();
    auto &payment = pq::payments::frmPayment::instance();
    main.window()->showNormal();
    main.window()->setGeometry(120, 90, 760, 540);
    formtest::openFromToolbar(main.cmdPayment, payment);
    QCOMPARE(payment.sstab1->currentIndex(), 0);
    QTabBar *tabs = payment.sstab1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(payment.sstab1->currentIndex(), 1);
    formtest::click(main.cmdExit);
    QVERIFY(!main.isLoaded());
    QVERIFY(!payment.isLoaded());

    // The next start, from what was written down.
    main.show();
    QVERIFY(!main.window()->isMaximized());
    QCOMPARE(main.window()->geometry(), QRect(120, 90, 760, 540));
    formtest::openFromToolbar(main.cmdPayment, payment);
    m_open = &payment;
    QCOMPARE(payment.sstab1->currentIndex(), 1);
}

void TestDesktop::captionsReadOnADarkPalette_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"About", "Currency Master", "Cheque Book", "Payment Details", "Payment being added", "Import"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

pq::ui::ChildForm &TestDesktop::open(const QString &window)
{
    MDIForm1 &main = MDIForm1::instance();
    pq::ui::ChildForm *form = nullptr;
    QAbstractButton *button = nullptr;
    if (window == QLatin1String("About"))
        form = &pq::app::frmAbout::instance(), button = main.cmdAbout;
    else if (window == QLatin1String("Currency Master"))
        form = &pq::currency::frmCurrencyMaster::instance(), button = main.cmdCurrency;
    else if (window == QLatin1String("Cheque Book"))
        form = &pq::chequebook::frmChequeMaster::instance(), button = main.cmdBankMaster;
    else if (window == QLatin1String("Import"))
        form = &pq::exchange::frmImport::instance(), button = main.Command1;
    else
        form = &pq::payments::frmPayment::instance(), button = main.cmdPayment;
    formtest::openFromToolbar(button, *form);
    m_open = form;
    if (window.startsWith(QLatin1String("Payment "))) {
        auto &payment = pq::payments::frmPayment::instance();
        QTabBar *tabs = payment.sstab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // The cheque laid out by the bank's layout, its texts on the leaf.
        if (window.endsWith(QLatin1String("added"))) {
            formtest::click(payment.cmdAdd);
            formtest::choose(payment.cmbBankName, QStringLiteral("State"));
        }
    }
    return *form;
}

void TestDesktop::captionsReadOnADarkPalette()
{
    QFETCH(QString, window);
    // The designer shows the bank's own texts on the cheque.
    addBank({QStringLiteral("State Bank"), pq::data::HomeCurrencyId, pq::chequebook::ChequeLayout::defaults(),
             QStringLiteral("001234567"), QStringLiteral("For Traders"), QStringLiteral("Authorised Signatory")});
    // A new palette reaches the widgets through the event loop.
    const auto setPalette = [](const QPalette &palette) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    };
    const QPalette light = QApplication::palette();
    setPalette(darkPalette());
    pq::ui::ChildForm *form = &open(window);
    const QStringList dark = faintCaptions(form->form());

    // Back to light while the form is open: the captions follow.
    setPalette(light);
    const QStringList lightAgain = faintCaptions(form->form());
    // A payment being typed is given up as the clerk gives it up.
    if (window.endsWith(QLatin1String("added")))
        formtest::click(pq::payments::frmPayment::instance().cmdClear);
    QVERIFY2(dark.isEmpty(), qPrintable(dark.join(QStringLiteral("; "))));
    QVERIFY2(lightAgain.isEmpty(), qPrintable(lightAgain.join(QStringLiteral("; "))));
}

// The desktop's own dark colours, as qt6ct gives them, reach the program and every caption reads.
void TestDesktop::desktopDarkSchemeReachesTheForms()
{
    if (qgetenv("QT_QPA_PLATFORMTHEME") != "qt6ct")
        QSKIP("Runs under qt6ct's dark colour scheme: test_desktop_qt6ct");
    addBank({QStringLiteral("State Bank"), pq::data::HomeCurrencyId, pq::chequebook::ChequeLayout::defaults(),
             QStringLiteral("001234567"), QStringLiteral("For Traders"), QStringLiteral("Authorised Signatory")});
    const QColor window = QApplication::palette().color(QPalette::Window);
    QVERIFY2(window.lightness() < 100, qPrintable(window.name()));
    QVERIFY(MDIForm1::instance().window()->palette().color(QPalette::Window) == window);
    for (const char *name : {"About", "Currency Master", "Cheque Book", "Payment Details", "Import"}) {
        pq::ui::ChildForm &form = open(QString::fromLatin1(name));
        const QStringList faint = faintCaptions(form.form());
        QVERIFY2(faint.isEmpty(), qPrintable(QLatin1String(name) + QStringLiteral(": ") + faint.join(QStringLiteral("; "))));
        form.unload();
    }
}

void TestDesktop::everyFormFitsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    for (const char *window : {"About", "Currency Master", "Cheque Book", "Payment Details", "Import"}) {
        QTest::addRow("%s, 1024x768", window) << QString::fromLatin1(window) << QSize(1024, 768) << 1.0;
        QTest::addRow("%s, 1366x768 at 1.5", window) << QString::fromLatin1(window) << QSize(1366, 768) << 1.5;
    }
}

// On a small screen, or one whose desktop scales everything up, each form opens wholly inside the
// main window, title bar and all; what does not fit scrolls, and Tab brings every control into view.
void TestDesktop::everyFormFitsTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    MDIForm1 &main = MDIForm1::instance();
    main.window()->showNormal();
    // A scale factor keeps twips per pixel and shrinks the screen in the program's pixels.
    main.window()->setGeometry(QRect(QPoint(0, 0), (QSizeF(screen) / scale).toSize()));
    QCoreApplication::processEvents();
    pq::ui::ChildForm &form = open(window);
    QWidget *area = main.mdiArea()->viewport();
    QVERIFY2(area->rect().contains(form.frame()->geometry()),
             qPrintable(QDebug::toString(form.frame()->geometry()) + QDebug::toString(area->size())));

    auto *scroller = qobject_cast<QAbstractScrollArea *>(form.form()->parentWidget()->parentWidget());
    QVERIFY(scroller);
    // Into the form, as a user goes in from the toolbar.
    for (int i = 0; i < 20 && !form.form()->isAncestorOf(QApplication::focusWidget()); ++i)
        formtest::press(Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first && form.form()->isAncestorOf(first));
    QWidget *focused = first;
    int steps = 0;
    do {
        QVERIFY2(form.form()->isAncestorOf(focused), focused ? focused->metaObject()->className() : "nothing");
        const QRect shown(focused->mapTo(scroller->viewport(), QPoint(0, 0)), focused->size());
        const QRect view = scroller->viewport()->rect();
        // A list larger than the view shows as much of itself as there is room for.
        const bool fits = shown.width() <= view.width() && shown.height() <= view.height();
        QVERIFY2(fits ? view.contains(shown) : view.intersected(shown).size() == shown.size().boundedTo(view.size()),
                 qPrintable(QStringLiteral("%1 at %2").arg(QString::fromLatin1(focused->metaObject()->className()),
                                                          QDebug::toString(shown))));
        formtest::press(Qt::Key_Tab);
        focused = QApplication::focusWidget();
    } while (focused != first && ++steps < 200);
    QVERIFY(steps < 200);
    main.window()->showMaximized();
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
