// Every caption of every form is read whole in the fonts that stand in for the design's: the
// forms are opened as a user opens them and walked control by control.

#include "FormTest.h"
#include "app/MDIForm1.h"
#include "app/frmAbout.h"
#include "app/frmSplash.h"
#include "chequebook/frmChequeMaster.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "currency/frmCurrencyMaster.h"
#include "exchange/frmImport.h"
#include "forms/FormResources.h"
#include "payments/frmPayment.h"
#include "platform/activex/Registry.h"
#include "platform/ui/CaptionFit.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using pq::app::MDIForm1;

Q_DECLARE_METATYPE(std::function<QWidget *()>)

class TestCaptionFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyCaptionFits_data();
    void everyCaptionFits();

private:
    std::unique_ptr<TempDatabase> m_db;
    pq::ui::ScriptedDialogs m_dialogs;
};

void TestCaptionFit::initTestCase()
{
    // The splash's start-up guard meets no other program. Static: the guard lasts to the end.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    pq::activex::setRegistryFolder(qEnvironmentVariable("PAYQUILL_BIN_DIR"));
    m_db = std::make_unique<TempDatabase>();
    pq::db::Connection cn = m_db->connect();
    pq::chequebook::addBank(cn, {QStringLiteral("State Bank"), pq::data::HomeCurrencyId,
                                 pq::chequebook::ChequeLayout::defaults(), QStringLiteral("001234567"),
                                 QStringLiteral("For Traders"), QStringLiteral("Authorised Signatory")});
    pq::forms::FormResources::setConnectionString(m_db->connectionString());
    m_dialogs.setToday(QDate(2026, 12, 16));
    MDIForm1::instance().show();
    QVERIFY(QTest::qWaitForWindowExposed(MDIForm1::instance().window()));
}

void TestCaptionFit::cleanup()
{
    pq::app::frmSplash::instance().unload();
    // A payment being typed is given up as the clerk gives it up.
    if (pq::payments::frmPayment::instance().isLoaded())
        QTest::mouseClick(pq::payments::frmPayment::instance().cmdClear, Qt::LeftButton);
    for (pq::ui::ChildForm *form : std::initializer_list<pq::ui::ChildForm *>{
             &pq::app::frmAbout::instance(), &pq::currency::frmCurrencyMaster::instance(),
             &pq::chequebook::frmChequeMaster::instance(), &pq::payments::frmPayment::instance(),
             &pq::exchange::frmImport::instance()})
        form->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_dialogs.messageTexts(), QStringList());
}

void TestCaptionFit::everyCaptionFits_data()
{
    QTest::addColumn<std::function<QWidget *()>>("open");
    const auto toolbar = [](QPointer<pq::ui::GraphicalButton> MDIForm1::*button, pq::ui::ChildForm &form) {
        return std::function<QWidget *()>([button, &form] {
            QTest::mouseClick(MDIForm1::instance().*button, Qt::LeftButton);
            return form.form();
        });
    };
    QTest::newRow("main window") << std::function<QWidget *()>([] { return MDIForm1::instance().window(); });
    QTest::newRow("splash") << std::function<QWidget *()>([] {
        pq::app::frmSplash &splash = pq::app::frmSplash::instance();
        return splash.start() ? static_cast<QWidget *>(splash.window) : nullptr;
    });
    QTest::newRow("About") << toolbar(&MDIForm1::cmdAbout, pq::app::frmAbout::instance());
    QTest::newRow("Currency Master") << toolbar(&MDIForm1::cmdCurrency, pq::currency::frmCurrencyMaster::instance());
    QTest::newRow("Cheque Book") << toolbar(&MDIForm1::cmdBankMaster, pq::chequebook::frmChequeMaster::instance());
    QTest::newRow("Payment list") << toolbar(&MDIForm1::cmdPayment, pq::payments::frmPayment::instance());
    QTest::newRow("Payment details") << std::function<QWidget *()>([] {
        pq::payments::frmPayment &payment = pq::payments::frmPayment::instance();
        QTest::mouseClick(MDIForm1::instance().cmdPayment, Qt::LeftButton);
        QTabBar *tabs = payment.sstab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        return payment.sstab1->currentIndex() == 1 ? payment.form() : nullptr;
    });
    // A payment being added: the cheque laid out as the bank's layout has it.
    QTest::newRow("Payment being added") << std::function<QWidget *()>([] {
        pq::payments::frmPayment &payment = pq::payments::frmPayment::instance();
        QTest::mouseClick(MDIForm1::instance().cmdPayment, Qt::LeftButton);
        QTabBar *tabs = payment.sstab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(payment.cmdAdd, Qt::LeftButton);
        formtest::choose(payment.cmbBankName, QStringLiteral("State"));
        return payment.cmbBankName->text() == QLatin1String("State Bank") ? payment.form() : nullptr;
    });
    QTest::newRow("Import") << toolbar(&MDIForm1::Command1, pq::exchange::frmImport::instance());
}

void TestCaptionFit::everyCaptionFits()
{
    QFETCH(std::function<QWidget *()>, open);
    QWidget *form = open();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form->window()));
    const QStringList cutOff = pq::ui::captionsThatDoNotFit(form);
    QVERIFY2(cutOff.isEmpty(), qPrintable(cutOff.join(QLatin1Char('\n'))));
    // The few rows of a sheet are put right by eye: every column of the list in view.
    if (form == pq::exchange::frmImport::instance().form()) {
        const QHeaderView *header = pq::exchange::frmImport::instance().TDBGrid1->horizontalHeader();
        QVERIFY2(header->length() <= header->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(header->length()).arg(header->viewport()->width())));
    }
    pq::payments::frmPayment &payment = pq::payments::frmPayment::instance();
    if (form == payment.form() && payment.sstab1->currentIndex() == 1) {
        // An empty limit box is one to type a limit into.
        QVERIFY(payment.txtNotOver->width() > payment.txtNotOver->fontMetrics().horizontalAdvance(QStringLiteral("1,00,000")));
        // The date's caption stands clear of the picker's tick.
        QVERIFY(payment.lblChequeDate->geometry().right() + 4 < payment.dtpChequeDate->x());
    }
}

int main(int argc, char **argv)
{
    // Dates in a day-month-year short format, as an office in India or Britain has them.
    qputenv("LC_TIME", "en_GB.UTF-8");
    QApplication app(argc, argv);
    TestCaptionFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captionfit.moc"
