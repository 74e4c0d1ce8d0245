// Every window as a screen reader meets it: each control it can reach has a name, the grids name
// their columns, and Tab goes through the controls as they stand on the screen.

#include "FormTest.h"

#include "app/MDIForm1.h"
#include "app/frmAbout.h"
#include "chequebook/ChequeLayout.h"
#include "controls/host/AutoComboHost.h"
#include "controls/host/ZelTextHost.h"
#include "chequebook/frmChequeMaster.h"
#include "currency/frmCurrencyMaster.h"
#include "exchange/frmImport.h"
#include "payments/frmPayment.h"
#include "platform/grid/DataGrid.h"

#include <QAccessible>
#include <QTabWidget>

using pq::app::MDIForm1;

namespace {

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ColumnHeader:
        return true;
    default:
        return false;
    }
}

// "role 43 at 10,20 (pq::ui::GraphicalButton)": where a fault is.
QString describe(QAccessibleInterface *item)
{
    const QRect rect = item->rect();
    QString what = QStringLiteral("role %1 at %2,%3").arg(int(item->role())).arg(rect.x()).arg(rect.y());
    if (QObject *object = item->object())
        what += QStringLiteral(" (%1)").arg(QString::fromLatin1(object->metaObject()->className()));
    return what;
}

// The shown, reachable controls under item that have no name. Tables are read by their column
// headers, not row by row.
void collectUnnamed(QAccessibleInterface *item, QStringList &unnamed)
{
    if (!item || item->state().invisible)
        return;
    if (isInteractive(item->role()) && item->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(describe(item));
    if (item->tableInterface()) {
        for (int i = 0; i < item->childCount(); ++i) {
            QAccessibleInterface *child = item->child(i);
            if (child && child->role() == QAccessible::ColumnHeader)
                collectUnnamed(child, unnamed);
        }
        // The filter bar's cells sit in the header, a widget of the table's own.
        if (auto *view = qobject_cast<QAbstractItemView *>(item->object())) {
            for (QWidget *cell : view->findChildren<QLineEdit *>())
                collectUnnamed(QAccessible::queryAccessibleInterface(cell), unnamed);
        }
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        collectUnnamed(item->child(i), unnamed);
}

// The controls Tab reaches, in the order it reaches them, from the first one after top.
QList<QWidget *> tabOrder(QWidget *top)
{
    QList<QWidget *> order;
    for (QWidget *w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain()) {
        if (top->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy() && !order.contains(w))
            order.append(w);
    }
    return order;
}

// Left to right, then down; a step up is allowed only into a column right of the control before.
QString firstStepAgainstTheScreen(QWidget *top)
{
    const QList<QWidget *> order = tabOrder(top);
    constexpr int Tolerance = 6;
    for (int i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(top, QPoint(0, 0)), order[i - 1]->size());
        const QRect b(order[i]->mapTo(top, QPoint(0, 0)), order[i]->size());
        const bool sameLine = std::abs(b.top() - a.top()) <= Tolerance;
        const bool down = b.top() > a.top() + Tolerance;
        if ((sameLine && b.left() > a.left()) || (down && !sameLine) || b.left() > a.right())
            continue;
        return QStringLiteral("%1 at %2,%3 before %4 at %5,%6")
            .arg(QString::fromLatin1(order[i - 1]->metaObject()->className()))
            .arg(a.x())
            .arg(a.y())
            .arg(QString::fromLatin1(order[i]->metaObject()->className()))
            .arg(b.x())
            .arg(b.y());
    }
    return {};
}

} // namespace

class TestAccessibility : public QObject, private formtest::FormTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyControlIsNamedAndTabFollowsTheScreen_data();
    void everyControlIsNamedAndTabFollowsTheScreen();
    void gridsNameTheirColumns();
    void picturesAndBoxesAreNamedAfterWhatTheUserSees();

private:
    pq::ui::ChildForm *m_open = nullptr;
};

void TestAccessibility::initTestCase()
{
    formtest::showMainWindow();
    QAccessible::setActive(true);
}

void TestAccessibility::init()
{
    startCase();
    addBank(pq::chequebook::Bank{QStringLiteral("State Bank"), 71, pq::chequebook::ChequeLayout::defaults(),
                                 QStringLiteral("001234567"), QStringLiteral("For Traders"), QStringLiteral("Signatory")});
}

void TestAccessibility::cleanup()
{
    if (m_open)
        endCase(*m_open);
    else
        endCase(pq::app::frmAbout::instance());
    m_open = nullptr;
}

void TestAccessibility::everyControlIsNamedAndTabFollowsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"main window", "About", "Currency Master", "Cheque Book", "Payment List",
                               "Payment Details", "Import"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestAccessibility::everyControlIsNamedAndTabFollowsTheScreen()
{
    QFETCH(QString, window);
    MDIForm1 &main = MDIForm1::instance();
    QWidget *top = main.window();
    const auto open = [&](QAbstractButton *button, pq::ui::ChildForm &form) {
        formtest::openFromToolbar(button, form);
        m_open = &form;
        top = form.form();
    };
    if (window == QLatin1String("About"))
        open(main.cmdAbout, pq::app::frmAbout::instance());
    else if (window == QLatin1String("Currency Master"))
        open(main.cmdCurrency, pq::currency::frmCurrencyMaster::instance());
    else if (window == QLatin1String("Cheque Book"))
        open(main.cmdBankMaster, pq::chequebook::frmChequeMaster::instance());
    else if (window == QLatin1String("Import"))
        open(main.Command1, pq::exchange::frmImport::instance());
    else if (window.startsWith(QLatin1String("Payment"))) {
        auto &payment = pq::payments::frmPayment::instance();
        open(main.cmdPayment, payment);
        if (window.endsWith(QLatin1String("Details"))) {
            QTabBar *tabs = payment.sstab1->tabBar();
            formtest::click(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(payment.sstab1->currentIndex(), 1);
        }
    }

    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(top), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    const QString wrongStep = firstStepAgainstTheScreen(top);
    QVERIFY2(wrongStep.isEmpty(), qPrintable(wrongStep));
}

void TestAccessibility::gridsNameTheirColumns()
{
    auto &payment = pq::payments::frmPayment::instance();
    formtest::openFromToolbar(MDIForm1::instance().cmdPayment, payment);
    m_open = &payment;
    pq::grid::DataGrid *grid = payment.TDBGrid1;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Payment List"));
    QStringList headers;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        if (child->role() == QAccessible::ColumnHeader)
            headers.append(child->text(QAccessible::Name));
    }
    // The amount's currency symbol has no heading on the screen; its field names it.
    const QStringList expected{"Print", "Date", "Cheque No", "Cheque Date", "Amount", "Symbol", "Pay Name", "Bank Name", "Cancle", "Printed"};
    QCOMPARE(headers, expected);
    for (int column = 0; column < grid->columnCount(); ++column) {
        QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(grid->filterCell(column));
        QCOMPARE(cell->text(QAccessible::Name), expected.at(column));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Filter"));
    }
}

void TestAccessibility::picturesAndBoxesAreNamedAfterWhatTheUserSees()
{
    MDIForm1 &main = MDIForm1::instance();
    QCOMPARE(QAccessible::queryAccessibleInterface(main.cmdPayment)->text(QAccessible::Name), QStringLiteral("Payment"));
    QCOMPARE(QAccessible::queryAccessibleInterface(main.cmdExit)->text(QAccessible::Name), QStringLiteral("Exit"));

    auto &payment = pq::payments::frmPayment::instance();
    formtest::openFromToolbar(main.cmdPayment, payment);
    m_open = &payment;
    const auto nameOf = [](QWidget *control) -> QString {
        QWidget *inner = control->findChild<QLineEdit *>();
        return QAccessible::queryAccessibleInterface(inner ? inner : control)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(payment.cmbBankName.data()), QStringLiteral("Bank Name"));
    QCOMPARE(nameOf(payment.txtChequeNo.data()), QStringLiteral("Cheque No"));
    QCOMPARE(nameOf(payment.cmbPay1.data()), QStringLiteral("Pay1"));
    QCOMPARE(nameOf(payment.txtNotOver.data()), QStringLiteral("Not Over"));
    QCOMPARE(nameOf(payment.cmdNext.data()), QStringLiteral("Move Next"));
    QCOMPARE(nameOf(payment.cmdAdd.data()), QStringLiteral("Add"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
