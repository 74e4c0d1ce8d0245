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
#include "chequebook/ChequeBookList.h"
#include "chequebook/LayoutDesigner.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DatePicker.h"
#include "platform/printer/PrintPreview.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTabWidget>
#include <QSet>
#include <QTableWidget>

using pq::app::MDIForm1;

namespace {

// Only these roles count as controls a user operates. Labels, pictures and static text are not
// required to carry names.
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
    // An invisible item is skipped together with its whole subtree, so controls on hidden pages
    // are not checked.
    if (!item || item->state().invisible)
        return;
    if (isInteractive(item->role()) && item->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(describe(item));
    // For a table, only its column headers are checked; cells and other children are not visited.
    if (item->tableInterface()) {
        for (int i = 0; i < item->childCount(); ++i) {
            QAccessibleInterface *child = item->child(i);
            if (child && child->role() == QAccessible::ColumnHeader)
                collectUnnamed(child, unnamed);
        }
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        collectUnnamed(item->child(i), unnamed);
}

// Every shown control a screen reader finds under item, walking the tree as it does; a table is
// read by its column headers.
void collectControls(QAccessibleInterface *item, QList<QAccessibleInterface *> &controls)
{
    // The same pruning as collectUnnamed applies, except that a table is listed itself and none of
    // its children are walked.
    if (!item || item->state().invisible)
        return;
    if (isInteractive(item->role()))
        controls.append(item);
    if (item->tableInterface())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        collectControls(item->child(i), controls);
}

QList<QAccessibleInterface *> controlsIn(QWidget *top)
{
    QList<QAccessibleInterface *> controls;
    collectControls(QAccessible::queryAccessibleInterface(top), controls);
    return controls;
}

QString nameOf(QWidget *control)
{
    // Assumes every widget passed in has an accessible interface; the result is dereferenced
    // directly.
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// The controls Tab reaches, in the order it reaches them, from the first one after top.
QList<QWidget *> tabOrder(QWidget *top)
{
    QList<QWidget *> order;
    // Walks the focus chain once round, from the widget after top back to top. A widget is kept
    // only if it lies inside top, is shown, enabled, accepts Tab focus and has no focus proxy. The
    // contains check drops repeats.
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
    // Controls whose tops differ by up to 6 pixels count as one line.
    constexpr int Tolerance = 6;
    for (int i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(top, QPoint(0, 0)), order[i - 1]->size());
        const QRect b(order[i]->mapTo(top, QPoint(0, 0)), order[i]->size());
        const bool sameLine = std::abs(b.top() - a.top()) <= Tolerance;
        const bool down = b.top() > a.top() + Tolerance;
        // A step is allowed when it moves right on the same line, moves down, or starts right of
        // the previous control's right edge. For example, with a at (10,20) sized 100×20, b at
        // (200,5) passes because 200 > 109, while b at (50,5) fails.
        if ((sameLine && b.left() > a.left()) || (down && !sameLine) || b.left() > a.right())
            continue;
        // Only the first wrong step is reported, with both class names and positions.
        return QStringLiteral("%1 at %2,%3 before %4 at %5,%6")
            .arg(QString::fromLatin1(order[i - 1]->metaObject()->className()))
            .arg(a.x())
            .arg(a.y())
            .arg(QString::fromLatin1(order[i]->metaObject()->className()))
            .arg(b.x())
            .arg(b.y());
    }
    // An empty result means the whole Tab order follows the screen.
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
    void filterCellsAreReadAndReachedByTab_data();
    void filterCellsAreReadAndReachedByTab();
    void picturesAndBoxesAreNamedAfterWhatTheUserSees();
    void namesSayWhatEachControlIs_data();
    void namesSayWhatEachControlIs();
    void previewNamesItsPagesAndButtons();

private:
    // Opens a window by its toolbar button as the user does; the form's client area, or the main
    // window.
    QWidget *open(const QString &window);

    // The child form the current case opened, which cleanup ends. It stays null when the case
    // opened no child form.
    pq::ui::ChildForm *m_open = nullptr;
};

QWidget *TestAccessibility::open(const QString &window)
{
    MDIForm1 &main = MDIForm1::instance();
    // Records the form so cleanup can end it, and returns its client area for the checks.
    const auto open = [&](QAbstractButton *button, pq::ui::ChildForm &form) {
        formtest::openFromToolbar(button, form);
        m_open = &form;
        return form.form();
    };
    if (window == QLatin1String("About"))
        return open(main.cmdAbout, pq::app::frmAbout::instance());
    if (window == QLatin1String("Currency Master"))
        return open(main.cmdCurrency, pq::currency::frmCurrencyMaster::instance());
    if (window == QLatin1String("Cheque Book"))
        return open(main.cmdBankMaster, pq::chequebook::frmChequeMaster::instance());
    if (window == QLatin1String("Import"))
        return open(main.Command1, pq::exchange::frmImport::instance());
    if (window.startsWith(QLatin1String("Payment"))) {
        auto &payment = pq::payments::frmPayment::instance();
        QWidget *form = open(main.cmdPayment, payment);
        if (window.endsWith(QLatin1String("Details"))) {
            // The tab bar is clicked first, then the second tab's centre. If the page did not
            // switch, null is returned so the caller's QVERIFY fails.
            QTabBar *tabs = payment.sstab1->tabBar();
            formtest::click(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            if (payment.sstab1->currentIndex() != 1)
                return nullptr;
        }
        return form;
    }
    // Any other name, including "main window", gives the main window.
    return main.window();
}

void TestAccessibility::initTestCase()
{
    formtest::showMainWindow();
    // Accessibility is switched on once, before any case queries interfaces.
    QAccessible::setActive(true);
}

void TestAccessibility::init()
{
    startCase();
    // Every case starts with one bank using the default layout, so the cheque book and payment
    // windows have data.
    addBank(pq::chequebook::Bank{QStringLiteral("State Bank"), 71, pq::chequebook::ChequeLayout::defaults(),
                                 QStringLiteral("001234567"), QStringLiteral("For Traders"), QStringLiteral("Signatory")});
}

void TestAccessibility::cleanup()
{
    // endCase always needs a form, so the About form is used when the case opened none.
    if (m_open)
        endCase(*m_open);
    else
        endCase(pq::app::frmAbout::instance());
    // Reset so the next case does not end a form it never opened.
    m_open = nullptr;
}

void TestAccessibility::everyControlIsNamedAndTabFollowsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    // Each row's name is also the key that open() maps to a window.
    for (const char *window : {"main window", "About", "Currency Master", "Cheque Book", "Payment List",
                               "Payment Details", "Import"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestAccessibility::everyControlIsNamedAndTabFollowsTheScreen()
{
    QFETCH(QString, window);
    QWidget *top = open(window);
    QVERIFY(top);

    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(top), unnamed);
    // The message lists every unnamed control, so one failure shows them all.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    const QString wrongStep = firstStepAgainstTheScreen(top);
    // The message names the first pair of controls that Tab visits against the screen order.
    QVERIFY2(wrongStep.isEmpty(), qPrintable(wrongStep));
}

void TestAccessibility::gridsNameTheirColumns()
{
    auto &payment = pq::payments::frmPayment::instance();
    formtest::openFromToolbar(MDIForm1::instance().cmdPayment, payment);
    m_open = &payment;
    pq::grid::DataGrid *grid = payment.TDBGrid1;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    // The grid must expose a table interface, or its headers cannot be read.
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Payment List"));
    QStringList headers;
    // Headers are collected in the order of the accessible children that have the ColumnHeader
    // role.
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        if (child->role() == QAccessible::ColumnHeader)
            headers.append(child->text(QAccessible::Name));
    }
    // The amount's currency symbol has no heading on the screen; its field names it.
    const QStringList expected{"Print", "Date", "Cheque No", "Cheque Date", "Amount", "Symbol", "Pay Name", "Bank Name", "Cancle", "Printed"};
    QCOMPARE(headers, expected);
    // The filter cell of each column carries that column's header name, and the description
    // "Filter" tells it apart from the header.
    for (int column = 0; column < grid->columnCount(); ++column) {
        QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(grid->filterCell(column));
        QCOMPARE(cell->text(QAccessible::Name), expected.at(column));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Filter"));
    }
}

void TestAccessibility::filterCellsAreReadAndReachedByTab_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Currency Master") << QStringLiteral("Currency Master");
    QTest::newRow("Payment List") << QStringLiteral("Payment List");
}

// A screen reader walking the form meets each filter cell, named after its column; Tab goes from the
// list through its cells and on, Shift+Tab back.
void TestAccessibility::filterCellsAreReadAndReachedByTab()
{
    QFETCH(QString, window);
    QWidget *top = open(window);
    QVERIFY(top);
    pq::grid::DataGrid *grid = window == QLatin1String("Currency Master")
                                   ? pq::currency::frmCurrencyMaster::instance().TDBGrid1.data()
                                   : pq::payments::frmPayment::instance().TDBGrid1.data();
    QHash<QObject *, QString> read;
    // Maps each widget the walk reaches to the name a screen reader hears for it.
    for (QAccessibleInterface *control : controlsIn(top))
        read.insert(control->object(), control->text(QAccessible::Name));
    for (int column = 0; column < grid->columnCount(); ++column) {
        QLineEdit *cell = grid->filterCell(column);
        // The message is the column's caption, so a failure names the missing cell.
        QVERIFY2(read.contains(cell), qPrintable(grid->caption(column)));
        // The name met during the walk must match the one the cell's own interface gives.
        QCOMPARE(read.value(cell), nameOf(cell));
        QVERIFY(!read.value(cell).isEmpty());
    }

    // Clicking the viewport must focus the grid itself, so the Tab sequence starts from the list.
    formtest::click(grid->viewport());
    QVERIFY(grid->hasFocus());
    // Each Tab from the grid must land on the next filter cell, in column order.
    for (int column = 0; column < grid->columnCount(); ++column) {
        formtest::press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid->filterCell(column));
    }
    formtest::press(Qt::Key_Tab);
    QWidget *after = QApplication::focusWidget();
    // One more Tab must leave both the grid and the widget holding the filter cells.
    QVERIFY(after != grid && !grid->filterCell(0)->parentWidget()->isAncestorOf(after));
    // Shift+Tab must return to the last filter cell, and from the first filter cell it must return
    // to the grid.
    formtest::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid->filterCell(grid->columnCount() - 1));
    formtest::click(grid->filterCell(0));
    formtest::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
}

void TestAccessibility::picturesAndBoxesAreNamedAfterWhatTheUserSees()
{
    MDIForm1 &main = MDIForm1::instance();
    QCOMPARE(QAccessible::queryAccessibleInterface(main.cmdPayment)->text(QAccessible::Name), QStringLiteral("Payment"));
    QCOMPARE(QAccessible::queryAccessibleInterface(main.cmdExit)->text(QAccessible::Name), QStringLiteral("Exit"));

    auto &payment = pq::payments::frmPayment::instance();
    formtest::openFromToolbar(main.cmdPayment, payment);
    m_open = &payment;
    // Reads the inner line edit when the control has one, because for these controls the name sits
    // on the typing box. This lambda shadows the file-level nameOf.
    const auto nameOf = [](QWidget *control) -> QString {
        QWidget *inner = control->findChild<QLineEdit *>();
        return QAccessible::queryAccessibleInterface(inner ? inner : control)->text(QAccessible::Name);
    };
    // Each control must be named after the caption the user sees beside it.
    QCOMPARE(nameOf(payment.cmbBankName.data()), QStringLiteral("Bank Name"));
    QCOMPARE(nameOf(payment.txtChequeNo.data()), QStringLiteral("Cheque No"));
    QCOMPARE(nameOf(payment.cmbPay1.data()), QStringLiteral("Pay1"));
    QCOMPARE(nameOf(payment.txtNotOver.data()), QStringLiteral("Not Over"));
    QCOMPARE(nameOf(payment.cmdNext.data()), QStringLiteral("Move Next"));
    QCOMPARE(nameOf(payment.cmdAdd.data()), QStringLiteral("Add"));
}

void TestAccessibility::namesSayWhatEachControlIs_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"Currency Master", "Cheque Book", "Payment List", "Payment Details", "Import"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// A name says what the control is for: never only marks or digits, never a value the control
// holds, and never the same as another control's on the window (a combo box and its typing box
// are one control).
void TestAccessibility::namesSayWhatEachControlIs()
{
    QFETCH(QString, window);
    QWidget *top = open(window);
    QVERIFY(top);
    // A name with its description ("Country", "Filter") stands for one control; the parts of one
    // control (a date picker's tick, box and button) share the control's name.
    QHash<QString, QSet<QObject *>> byName;
    QStringList faults;
    for (QAccessibleInterface *control : controlsIn(top)) {
        // Headers and page tabs are named by their visible captions, which are checked separately.
        if (control->role() == QAccessible::ColumnHeader || control->role() == QAccessible::PageTab)
            continue;
        const QString name = control->text(QAccessible::Name);
        // A name with no letter fails, whether it is empty, only marks, or only digits.
        if (!std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }))
            faults << QStringLiteral("\"%1\": %2").arg(name, describe(control));
        // Only combo boxes can show a value, so only they are checked against it.
        if (control->role() == QAccessible::ComboBox && name == control->text(QAccessible::Value))
            faults << QStringLiteral("\"%1\" named by its value: %2").arg(name, describe(control));
        QObject *object = control->object();
        // A part whose parent is a QComboBox or a DatePicker is counted as its parent, so the
        // parts of one control do not count as duplicates.
        if (object && (qobject_cast<QComboBox *>(object->parent()) || qobject_cast<pq::ui::DatePicker *>(object->parent())))
            object = object->parent();
        // The key joins the name and the description, so a "Country" control and its "Country"
        // filter cell do not clash.
        byName[name + QLatin1Char('/') + control->text(QAccessible::Description)] << object;
    }
    // Any key shared by more than one distinct object is reported with its count.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.value().size() > 1)
            faults << QStringLiteral("\"%1\" names %2 controls").arg(it.key()).arg(it.value().size());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    if (window == QLatin1String("Cheque Book")) {
        auto &cheque = pq::chequebook::frmChequeMaster::instance();
        QCOMPARE(nameOf(cheque.cmbDateStyle.data()), QStringLiteral("Date Style"));
        // The combo box's value must be its current text, which is separate from its name.
        QCOMPARE(QAccessible::queryAccessibleInterface(cheque.cmbDateStyle)->text(QAccessible::Value),
                 cheque.cmbDateStyle->currentText());
        QCOMPARE(nameOf(cheque.Frame1->forBox()), QStringLiteral("For"));
        QCOMPARE(nameOf(cheque.Frame1->signatureBox()), QStringLiteral("Signature"));
        QCOMPARE(nameOf(cheque.lstChequeBooks->lstBooks.data()), QStringLiteral("Cheque Books"));
    } else if (window.startsWith(QLatin1String("Payment"))) {
        auto &payment = pq::payments::frmPayment::instance();
        // The tab bar's PageTab children must name both pages, in order.
        QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(payment.sstab1->tabBar());
        QStringList tabNames;
        for (int i = 0; i < tabs->childCount(); ++i) {
            if (tabs->child(i)->role() == QAccessible::PageTab)
                tabNames << tabs->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(tabNames, (QStringList{"Payment List", "Payment Details"}));
        if (window.endsWith(QLatin1String("Details"))) {
            // The banner's name must be the text the user sees on it.
            QCOMPARE(nameOf(payment.lblBanner.data()), QStringLiteral("Strike out Bearer"));
            QCOMPARE(nameOf(payment.cmbPay2->findChild<QLineEdit *>()), QStringLiteral("Pay1 line 2"));
        }
    }
}

// The preview's page buttons and its page area say what they are.
void TestAccessibility::previewNamesItsPagesAndButtons()
{
    QPrinter printer;
    // A preview of two empty pages, shown and exposed so that its accessible tree is visible
    // before it is walked.
    pq::printer::PrintPreview preview(printer, {pq::printer::DocumentPage{}, pq::printer::DocumentPage{}});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(&preview), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    QStringList areas;
    // Both the preview widget and the graphics view inside it must be named "Pages".
    for (QWidget *area : std::initializer_list<QWidget *>{preview.view(), preview.view()->findChild<QGraphicsView *>()})
        areas << nameOf(area);
    QCOMPARE(areas, (QStringList{"Pages", "Pages"}));
    // Closes the dialog before it goes out of scope with the printer.
    preview.reject();
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
