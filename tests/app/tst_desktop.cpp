// The program on a desktop: F1 shows how to use it, the window and the forms' tabs come back as
// they were left, and every caption reads on a dark palette as on a light one.

#include "FormTest.h"

#include "app/MDIForm1.h"
#include "app/UsageHelp.h"
#include "app/frmAbout.h"
#include "chequebook/frmChequeMaster.h"
#include "currency/frmCurrencyMaster.h"
#include "exchange/frmImport.h"
#include "payments/frmPayment.h"
#include "platform/ui/ReadableText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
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
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (qobject_cast<QCheckBox *>(widget))
            text = static_cast<QCheckBox *>(widget)->text();
        if (text.trimmed().isEmpty() || !widget->isVisible())
            continue;
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const QColor back = commonColor(shown, rect);
        const QColor ink = widget->palette().color(widget->foregroundRole());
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

private:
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
    for (const char *window : {"About", "Currency Master", "Cheque Book", "Payment Details", "Import"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestDesktop::captionsReadOnADarkPalette()
{
    QFETCH(QString, window);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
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
    if (window == QLatin1String("Payment Details")) {
        QTabBar *tabs = pq::payments::frmPayment::instance().sstab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    }
    const QStringList dark = faintCaptions(form->form());

    // Back to light while the form is open: the captions follow.
    QApplication::setPalette(light);
    const QStringList lightAgain = faintCaptions(form->form());
    QVERIFY2(dark.isEmpty(), qPrintable(dark.join(QStringLiteral("; "))));
    QVERIFY2(lightAgain.isEmpty(), qPrintable(lightAgain.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
