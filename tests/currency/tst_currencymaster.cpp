#include "FormTest.h"

#include "app/MDIForm1.h"
#include "controls/host/ZelTextHost.h"
#include "currency/frmCurrencyMaster.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/GraphicalButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using pq::app::MDIForm1;
using pq::currency::frmCurrencyMaster;
using pq::db::Connection;
using pq::forms::DataForm;
using namespace pq::ui;
using formtest::click;
using formtest::press;
using formtest::twipsRect;

namespace {

frmCurrencyMaster &form() { return frmCurrencyMaster::instance(); }

// Keys go through the main window, to whatever has the focus, as a user's would.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Clicks into a text box and types into it, replacing what it held.
void fill(pq::controls::ZelTextHost *box, const QString &text)
{
    QLineEdit *edit = box->controlWidget()->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    if (text.isEmpty())
        press(Qt::Key_Delete);
    else
        type(text);
}

QStringList fields()
{
    QStringList texts;
    for (int i = 1; i <= 5; ++i)
        texts << form().text1[i]->text();
    return texts;
}

void clickRow(int row)
{
    pq::grid::DataGrid *grid = form().TDBGrid1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

void clickHeader(int column)
{
    QHeaderView *header = form().TDBGrid1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, 5));
}

const pq::db::Recordset &list() { return *form().TDBGrid1->dataSource(); }

QString shownCountry(int row) { return form().TDBGrid1->model()->index(row, 0).data().toString(); }

} // namespace

class TestCurrencyMaster : public QObject, private formtest::FormTest
{
    Q_OBJECT

private:
    Connection connect() const { return m_db->connect(); }
    int currencyCount()
    {
        Connection c = connect();
        return c.scalar({QStringLiteral("SELECT count(*) FROM Currency_Master"), {}}).toInt();
    }
    void keepOnlyCurrencies(const QString &where)
    {
        Connection c = connect();
        c.execute({QStringLiteral("DELETE FROM Currency_Master WHERE NOT (%1)").arg(where), {}});
    }
    // Opens the form the way the toolbar does.
    void open()
    {
        formtest::openFromToolbar(MDIForm1::instance().cmdCurrency, form());
        // Into the list, on its first row.
        QTest::mouseClick(form().TDBGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheToolbarAsDesigned();
    void saveChecksTheFieldsInOrder_data();
    void saveChecksTheFieldsInOrder();
    void clearWhileBrowsingAndAdding();
    void editAndDeleteOnAnEmptyList();
    void deletingTheLastRow();
    void millionFlagRoundTrip();
    void listLockedWhileEditing();
    void escape_data();
    void escape();
    void refusedDeleteIsReportedAndTheListReread_data();
    void refusedDeleteIsReportedAndTheListReread();
    void refusedUpdateKeepsEditingAndWritesNothing();
    void sortAlternatesAndOutlivesTheWindow();
    void readOnlyDatabaseListsAndRefusesSaves();
};

void TestCurrencyMaster::initTestCase()
{
    formtest::showMainWindow();
}

void TestCurrencyMaster::init()
{
    startCase();
}

void TestCurrencyMaster::cleanup()
{
    endCase(form());
}

void TestCurrencyMaster::opensFromTheToolbarAsDesigned()
{
    open();
    QCOMPARE(MDIForm1::instance().mdiArea()->subWindowList().size(), 1);
    QCOMPARE(form().form()->windowTitle(), QStringLiteral("Currency Master"));
    QCOMPARE(form().form()->size(), twipsRect(0, 0, 8745, 4305).size());
    QCOMPARE(form().TDBGrid1->geometry(), twipsRect(60, 60, 4095, 4095));
    QCOMPARE(form().Frame1->geometry(), twipsRect(4260, 0, 4395, 3315));
    QCOMPARE(form().text1[5]->geometry(), twipsRect(1500, 1680, 2775, 315));
    // The check box only grows when its caption would not fit in the stand-in font.
    QCOMPARE(form().chkMillion->pos(), twipsRect(1440, 2100, 1995, 255).topLeft());
    QVERIFY(form().chkMillion->width() >= std::max(twipsRect(0, 0, 1995, 0).width(),
                                                   form().chkMillion->sizeHint().width()));
    QCOMPARE(form().cmdClose->geometry(), twipsRect(7860, 3360, 795, 855));
    QCOMPARE(form().TDBGrid1->caption(1), QStringLiteral("Currency"));
    QCOMPARE(form().TDBGrid1->dataField(1), QStringLiteral("Currecny"));

    // Browsing the first currency by country.
    Connection c = connect();
    const QVariant first = c.scalar({QStringLiteral("SELECT Country FROM Currency_Master ORDER BY Country"), {}});
    QCOMPARE(form().text1[1]->text(), first.toString());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QVERIFY(!form().Frame1->isEnabled());
    QVERIFY(form().TDBGrid1->isEnabled());
    for (QWidget *button : {form().cmdAdd.data(), form().cmdEdit.data(), form().cmdDelete.data(),
                            form().cmdClear.data(), form().cmdClose.data()})
        QVERIFY(button->isEnabled());

    // Asking again brings back the same window.
    QWidget *window = form().frame();
    click(MDIForm1::instance().cmdCurrency);
    QCOMPARE(form().frame(), window);
}

void TestCurrencyMaster::saveChecksTheFieldsInOrder_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("focused");

    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "Enter Country" << 1;
    QTest::newRow("country missing, others typed") << QStringList{"", "AT", "Crown", "Penny", "A"} << "Enter Country" << 1;
    QTest::newRow("short name") << QStringList{"Atlantis", "", "", "", ""} << "Enter Short Name" << 2;
    QTest::newRow("currency") << QStringList{"Atlantis", "AT", "", "Penny", "A"} << "Enter Currency" << 3;
    QTest::newRow("sub currency") << QStringList{"Atlantis", "AT", "Crown", "", "A"} << "Enter Sub Currency" << 4;
    QTest::newRow("empty symbol saves") << QStringList{"Atlantis", "AT", "Crown", "Penny", ""} << "" << 0;
    QTest::newRow("spaces are a country") << QStringList{"   ", "SP", "Space", "Void", "~"} << "" << 0;
    QTest::newRow("apostrophe") << QStringList{"Cote d'Ivoire", "XOF", "Franc", "Centime", "CFA"} << "" << 0;
}

void TestCurrencyMaster::saveChecksTheFieldsInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(int, focused);
    const int before = currencyCount();
    open();
    click(form().cmdAdd);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Save"));
    QVERIFY(form().text1[1]->hasFocus());
    QCOMPARE(fields(), QStringList(5));
    for (int i = 1; i <= 5; ++i)
        fill(form().text1[i], typed[i - 1]);

    if (!message.isEmpty())
        m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdAdd);

    if (!message.isEmpty()) {
        QCOMPARE(m_dialogs->messages(),
                 (QList<Message>{{message, applicationTitle(), MsgIcon::Critical, MsgButtons::Ok}}));
        QVERIFY(form().text1[focused]->hasFocus());
        QCOMPARE(form().mode(), DataForm::Mode::Adding);
        QCOMPARE(fields(), typed);
        QCOMPARE(currencyCount(), before);
        return;
    }
    QVERIFY(m_dialogs->messages().isEmpty());
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));
    QCOMPARE(fields(), typed); // the new row, now the current one
    QCOMPARE(currencyCount(), before + 1);
    Connection c = connect();
    const QVariant id = list().value(0);
    QVERIFY(id.toInt() > 0);
    QCOMPARE(c.scalar({QStringLiteral("SELECT Country FROM Currency_Master WHERE CurrencyId = ?"), {id}}).toString(),
             typed[0]);
    QCOMPARE(c.scalar({QStringLiteral("SELECT Symbol FROM Currency_Master WHERE CurrencyId = ?"), {id}}).toString(),
             typed[4]);
}

void TestCurrencyMaster::clearWhileBrowsingAndAdding()
{
    open();
    clickRow(2);
    const QStringList shown = fields();
    click(form().cmdClear);
    QCOMPARE(fields(), shown);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);

    const int before = currencyCount();
    click(form().cmdAdd);
    fill(form().text1[1], QStringLiteral("Nowhere"));
    click(form().cmdClear);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(form().cmdAdd->text(), QStringLiteral("&Add"));
    QCOMPARE(fields(), shown);
    QVERIFY(!form().Frame1->isEnabled());
    QCOMPARE(currencyCount(), before);
}

void TestCurrencyMaster::editAndDeleteOnAnEmptyList()
{
    keepOnlyCurrencies(QStringLiteral("0"));
    open();
    QCOMPARE(fields(), QStringList(5));
    click(form().cmdEdit);
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Edit"));
    click(form().cmdDelete); // nothing is asked
    QCOMPARE(form().mode(), DataForm::Mode::Browse);

    click(form().cmdAdd);
    for (int i = 1; i <= 5; ++i)
        fill(form().text1[i], QStringLiteral("F%1").arg(i));
    click(form().cmdAdd);
    QCOMPARE(fields(), (QStringList{"F1", "F2", "F3", "F4", "F5"}));
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 1);
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestCurrencyMaster::deletingTheLastRow()
{
    keepOnlyCurrencies(QStringLiteral("CurrencyId = 71"));
    open();
    QVERIFY(!form().text1[1]->text().isEmpty());

    m_dialogs->answer(MsgAnswer::No);
    click(form().cmdDelete);
    QCOMPARE(currencyCount(), 1);

    m_dialogs->answer(MsgAnswer::Yes);
    click(form().cmdDelete);
    QCOMPARE(m_dialogs->messages().last(),
             (Message{"Delete Currency", applicationTitle(), MsgIcon::None, MsgButtons::YesNo}));
    QCOMPARE(currencyCount(), 0);
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 0);
    QCOMPARE(fields(), QStringList(5));
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    QCOMPARE(m_dialogs->messages().size(), 2);
}

void TestCurrencyMaster::millionFlagRoundTrip()
{
    keepOnlyCurrencies(QStringLiteral("Country IN ('India', 'Japan')"));
    open();
    click(form().cmdAdd);
    for (int i = 1; i <= 5; ++i)
        fill(form().text1[i], QStringLiteral("Kingdom %1").arg(i));
    click(form().chkMillion);
    click(form().cmdAdd);
    const int id = list().value(0).toInt();
    const auto flag = [&] {
        Connection c = connect();
        return c.scalar({QStringLiteral("SELECT CalcMillion FROM Currency_Master WHERE CurrencyId = ?"), {id}});
    };
    QCOMPARE(flag(), QVariant(qlonglong(1)));

    // Rows in the list: India, Japan, and the new row shown last until the list is read again.
    clickRow(0);
    QCOMPARE(form().text1[1]->text(), QStringLiteral("India"));
    QVERIFY(!form().chkMillion->isChecked());
    clickRow(2);
    QCOMPARE(form().text1[1]->text(), QStringLiteral("Kingdom 1"));
    QVERIFY(form().chkMillion->isChecked());

    click(form().cmdEdit);
    click(form().chkMillion);
    click(form().cmdEdit);
    QCOMPARE(flag(), QVariant(qlonglong(0)));
    QVERIFY(!form().chkMillion->isChecked());
}

void TestCurrencyMaster::listLockedWhileEditing()
{
    open();
    clickRow(1);
    const QStringList shown = fields();
    for (QWidget *button : {form().cmdAdd.data(), form().cmdEdit.data()}) {
        click(button);
        QVERIFY(!form().TDBGrid1->isEnabled());
        QVERIFY(!form().TDBGrid1->filterCell(0)->isEnabled());
        QVERIFY(form().Frame1->isEnabled());
        QVERIFY(!form().cmdDelete->isEnabled());
        QVERIFY(form().cmdClear->isEnabled() && form().cmdClose->isEnabled());
        clickRow(3);
        QCOMPARE(list().currentRow(), 1);
        click(form().cmdClear);
        QCOMPARE(fields(), shown);
    }
    // The Update step enables only its own button.
    click(form().cmdEdit);
    QVERIFY(form().cmdEdit->isEnabled());
    QVERIFY(!form().cmdAdd->isEnabled());
    QCOMPARE(form().cmdEdit->text(), QStringLiteral("&Update"));
    QVERIFY(form().text1[1]->hasFocus());
    QCOMPARE(fields(), shown);
}

void TestCurrencyMaster::escape_data()
{
    QTest::addColumn<QString>("start"); // "", "add" or "edit"
    QTest::addColumn<int>("finishKey"); // ends the entry: Esc, Alt+S (Save) or Alt+U (Update)
    QTest::newRow("browsing closes the form") << QString() << 0;
    QTest::newRow("Esc cancels adding") << QStringLiteral("add") << int(Qt::Key_Escape);
    QTest::newRow("Esc cancels editing") << QStringLiteral("edit") << int(Qt::Key_Escape);
    QTest::newRow("Alt+S saves") << QStringLiteral("add") << int(Qt::Key_S);
    QTest::newRow("Alt+U updates") << QStringLiteral("edit") << int(Qt::Key_U);
}

void TestCurrencyMaster::escape()
{
    QFETCH(QString, start);
    QFETCH(int, finishKey);
    open();
    const QStringList shown = fields();
    if (start.isEmpty()) {
        press(Qt::Key_Escape);
        QVERIFY(!form().isLoaded());
        return;
    }
    click(start == u"add" ? form().cmdAdd : form().cmdEdit);
    for (int i = 1; i <= 4; ++i)
        fill(form().text1[i], QStringLiteral("typed %1").arg(i));
    const bool cancels = finishKey == Qt::Key_Escape;
    press(Qt::Key(finishKey), cancels ? Qt::NoModifier : Qt::AltModifier);
    // A mnemonic presses its button visibly, which takes a moment.
    QTRY_COMPARE(form().mode(), DataForm::Mode::Browse);
    QVERIFY(form().isLoaded());
    QCOMPARE(fields().mid(0, 4), cancels ? shown.mid(0, 4) : (QStringList{"typed 1", "typed 2", "typed 3", "typed 4"}));
    QCOMPARE(m_dialogs->messageTexts(), QStringList());

    // Back in Browse the keyboard still works: the list has the focus, and Esc closes.
    QCOMPARE(QApplication::focusWidget(), form().TDBGrid1.data());
    press(Qt::Key_Escape);
    QVERIFY(!form().isLoaded());
}

void TestCurrencyMaster::refusedDeleteIsReportedAndTheListReread_data()
{
    QTest::addColumn<bool>("byPayment");
    QTest::newRow("a bank uses it") << false;
    QTest::newRow("a payment uses it") << true;
}

void TestCurrencyMaster::refusedDeleteIsReportedAndTheListReread()
{
    QFETCH(bool, byPayment);
    Connection c = connect();
    const int japan =
        c.scalar({QStringLiteral("SELECT CurrencyId FROM Currency_Master WHERE Country = 'Japan'"), {}}).toInt();
    // The bank's own currency is India's; only the payment is in yen.
    const int bank = TempDatabase::addBank(c, QStringLiteral("Yokohama"), byPayment ? 71 : japan);
    if (byPayment)
        TempDatabase::addEntry(c, {.bankId = bank, .chequeNo = 7, .currencyId = japan});
    open();
    QLineEdit *filter = form().TDBGrid1->filterCell(0);
    click(filter);
    type(QStringLiteral("Japan"));
    QCOMPARE(form().text1[1]->text(), QStringLiteral("Japan"));

    // Meanwhile another user adds a currency that sorts first.
    c.execute({QStringLiteral("INSERT INTO Currency_Master (Country, Currecny) VALUES ('Japan (old)', 'Mon')"), {}});
    m_dialogs->answer(MsgAnswer::Yes);
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdDelete);
    QCOMPARE(m_dialogs->messages().size(), 2);
    const Message refusal = m_dialogs->messages().last();
    QCOMPARE(refusal.buttons, MsgButtons::Ok);
    QVERIFY(!refusal.text.isEmpty());
    QVERIFY(c.scalar({QStringLiteral("SELECT count(*) FROM Currency_Master WHERE CurrencyId = ?"), {japan}}).toInt() == 1);

    // Read afresh under the same filter: both rows listed, the first one shown.
    QCOMPARE(form().TDBGrid1->model()->rowCount(), 2);
    QCOMPARE(shownCountry(0), QStringLiteral("Japan"));
    QCOMPARE(shownCountry(1), QStringLiteral("Japan (old)"));
    QCOMPARE(form().text1[1]->text(), QStringLiteral("Japan"));
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
}

void TestCurrencyMaster::refusedUpdateKeepsEditingAndWritesNothing()
{
    keepOnlyCurrencies(QStringLiteral("CurrencyId = 71"));
    open();
    click(form().cmdEdit);
    fill(form().text1[2], QStringLiteral("IRS"));
    fill(form().text1[5], QStringLiteral("R"));
    // Another user changes the short name meanwhile: the update must not overwrite it.
    Connection c = connect();
    c.execute({QStringLiteral("UPDATE Currency_Master SET ShortName = 'INX' WHERE CurrencyId = 71"), {}});
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().buttons, MsgButtons::Ok);
    QCOMPARE(form().mode(), DataForm::Mode::Editing);
    QCOMPARE(form().text1[2]->text(), QStringLiteral("IRS"));
    QCOMPARE(list().editMode(), pq::db::Recordset::EditMode::None);
    QCOMPARE(c.scalar({QStringLiteral("SELECT ShortName || Symbol FROM Currency_Master"), {}}).toString(),
             QStringLiteral("INXRs."));
}

void TestCurrencyMaster::sortAlternatesAndOutlivesTheWindow()
{
    open();
    const QString first = form().text1[1]->text();
    const auto sortedBy = [](int column, bool descending) {
        const QAbstractItemModel *model = form().TDBGrid1->model();
        for (int row = 1; row < model->rowCount(); ++row) {
            const int order = model->index(row - 1, column).data().toString().compare(
                model->index(row, column).data().toString(), Qt::CaseInsensitive);
            if (descending ? order < 0 : order > 0)
                return false;
        }
        return true;
    };

    clickHeader(0);
    QCOMPARE(form().sortText(), QStringLiteral("Country Asc"));
    clickHeader(0);
    QCOMPARE(form().sortText(), QStringLiteral("Country Desc"));
    QVERIFY(sortedBy(0, true));
    // The fields follow the list to its new first row.
    QCOMPARE(form().text1[1]->text(), shownCountry(0));
    clickHeader(1);
    QCOMPARE(form().sortText(), QStringLiteral("Currecny Asc"));
    QVERIFY(sortedBy(1, false));

    // Reopened: query order and no filter, but the direction carries on from the last click.
    click(form().TDBGrid1->filterCell(0));
    type(QStringLiteral("Z"));
    click(form().cmdClose);
    open();
    QCOMPARE(form().text1[1]->text(), first);
    QCOMPARE(form().TDBGrid1->filterText(0), QString());
    QCOMPARE(list().filter(), QString());
    QCOMPARE(list().sort(), QString());
    clickHeader(0);
    QCOMPARE(form().sortText(), QStringLiteral("Country Desc"));
    QVERIFY(sortedBy(0, true));
}

void TestCurrencyMaster::readOnlyDatabaseListsAndRefusesSaves()
{
    // A copy of the database, marked read-only.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mdac.dll"));
    QVERIFY(QFile::copy(m_db->path(), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto digest = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    };
    const QByteArray before = digest();
    pq::forms::FormResources::setConnectionString(pq::data::buildConnectionString(folder.path(), TempDatabase::Password));

    open();
    QCOMPARE(m_dialogs->messageTexts(), QStringList());
    QCOMPARE(form().TDBGrid1->model()->rowCount(), currencyCount());
    QVERIFY(!form().text1[1]->text().isEmpty());
    click(form().cmdEdit);
    fill(form().text1[5], QStringLiteral("Z"));
    m_dialogs->answer(MsgAnswer::Ok);
    click(form().cmdEdit);
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QStringLiteral("The database \"%1\" is read-only: nothing can be saved in it.").arg(path)});
    QCOMPARE(form().mode(), DataForm::Mode::Editing);
    press(Qt::Key_Escape);
    QCOMPARE(form().mode(), DataForm::Mode::Browse);
    form().unload();
    QCOMPARE(digest(), before);
}

QTEST_MAIN(TestCurrencyMaster)
#include "tst_currencymaster.moc"
