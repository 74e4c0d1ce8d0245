// The payment form's wording rules, called directly: the words lines of an amount in both
// numbering systems, the sub-unit name put into them, what an amount must be to be saved, and
// what the amount and cheque number boxes take as they are typed.

#include "payments/ChequeNumberText.h"
#include "payments/PaymentWording.h"
#include "platform/core/Error.h"
#include "wording/TextMeasurer.h"
#include "wording/WordingError.h"

#include <QTest>
#include <functional>

using namespace pq::payments;

namespace {

// Ten twips a character: line widths are easy to reckon.
class TenTwipsACharacter final : public pq::wording::TextMeasurer
{
public:
    // Each character counts as 10 twips, so a limit of 300 twips holds 30 characters and a limit
    // of 1000 holds 100.
    int widthTwips(QStringView text) const override { return int(text.size()) * 10; }
};

// Returns the code of a pq::Error thrown by step, or 0 when step returns; exceptions of other
// types are not caught.
int failureCode(const std::function<void()> &step)
{
    try {
        step();
    } catch (const pq::Error &e) {
        return e.code();
    }
    return 0;
}

} // namespace

// Calls the wording, saving and box-checking functions directly, with no form involved.
class TestPaymentWording : public QObject
{
    Q_OBJECT

private slots:
    void wordLines_data();
    void wordLines();
    void amountsThatCannotBeWorded_data();
    void amountsThatCannotBeWorded();
    void savedAsWorded_data();
    void savedAsWorded();
    void negativeIsWordedButNotSaved();
    void subCurrencyReplacesEveryPaise();
    void amountBoxText_data();
    void amountBoxText();
    void chequeNumberBoxText_data();
    void chequeNumberBoxText();
};

void TestPaymentWording::wordLines_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("calcMillion");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");

    QTest::newRow("Indian, one line") << "1,00,000.00" << false << 1000 << " One Lakh Only " << " ";
    QTest::newRow("International, one line") << "100000" << true << 1000 << " One Hundred Thousand Only " << " ";
    QTest::newRow("split after a space") << "1234567" << false << 300
                                         << " Twelve Lakh Thirty Four " << "Thousand Five Hundred Sixty Seven Only  ";
    // An amount under one whole unit is worded with the sub-unit only.
    QTest::newRow("sub-unit words") << "0.05" << true << 1000 << " Paise Five Only " << " ";
    // Zero, an empty box and a lone point all give two empty lines, not a single space.
    QTest::newRow("zero") << "0" << false << 1000 << "" << "";
    QTest::newRow("empty box") << "" << false << 1000 << "" << "";
    QTest::newRow("only the point typed yet") << "." << false << 1000 << "" << "";
}

void TestPaymentWording::wordLines()
{
    QFETCH(QString, amount);
    QFETCH(bool, calcMillion);
    QFETCH(int, limit);
    const WordLines lines = amountWordLines(amount, calcMillion, limit, TenTwipsACharacter());
    QTEST(lines.line1, "line1");
    QTEST(lines.line2, "line2");
}

void TestPaymentWording::amountsThatCannotBeWorded_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("code");

    // Thirteen whole digits exceed the twelve that can be worded.
    QTest::newRow("13 whole digits") << "1234567890123" << int(pq::wording::AmountTooLarge);
    // Rounding to two decimals carries this amount up to 1,000,000,000,000.00, which has 13 whole
    // digits.
    QTest::newRow("rounds up to 13 digits") << "999999999999.995" << int(pq::wording::AmountTooLarge);
    QTest::newRow("letters") << "12abc" << int(AmountNotANumber);
    QTest::newRow("two points") << "1.2.3" << int(AmountNotANumber);
    // A lenient reading would make 5, 5 and 123 of these.
    QTest::newRow("trailing comma") << "5," << int(AmountNotANumber);
    QTest::newRow("leading comma") << ",5" << int(AmountNotANumber);
    QTest::newRow("two commas") << "12,,3" << int(AmountNotANumber);
    QTest::newRow("comma after the point") << "12.3,4" << int(AmountNotANumber);
}

void TestPaymentWording::amountsThatCannotBeWorded()
{
    QFETCH(QString, amount);
    QFETCH(int, code);
    // Wording refuses the amount with the row's code.
    QCOMPARE(failureCode([&] { amountWordLines(amount, false, 5000, TenTwipsACharacter()); }), code);
    // Saving refuses it for the same reason.
    QCOMPARE(failureCode([&] { amountToSave(amount); }), code);
}

// The amount stored is the amount worded: rounded to two decimals, grouped either way.
void TestPaymentWording::savedAsWorded_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("stored"); // ten-thousandths
    QTest::addColumn<QString>("words");

    // 10.999 rounds to 11.00, which is 110000 ten-thousandths, and is worded as Eleven.
    QTest::newRow("three decimals round up") << "10.999" << qint64(110000) << " Eleven Only ";
    // 10.994 rounds to 10.99, which is 109900 ten-thousandths.
    QTest::newRow("three decimals round down") << "10.994" << qint64(109900) << " Ten and Paise Ninety Nine Only ";
    // 12,34,567.5 in Indian grouping and 1,234,567.50 in groups of three are both 1234567.50,
    // which is 12345675000 ten-thousandths.
    QTest::newRow("Indian grouping") << "12,34,567.5" << qint64(12345675000) << "";
    QTest::newRow("groups of three") << "1,234,567.50" << qint64(12345675000) << "";
    // The largest amount that can be saved is 999,999,999,999.99.
    QTest::newRow("largest") << "9,99,99,99,99,999.99" << qint64(9999999999999900) << "";
    // The spaces are ignored, and 500 is stored as 5000000.
    QTest::newRow("spaces around") << " 500 " << qint64(5000000) << " Five Hundred Only ";
}

void TestPaymentWording::savedAsWorded()
{
    QFETCH(QString, amount);
    QFETCH(qint64, stored);
    QFETCH(QString, words);
    QCOMPARE(amountToSave(amount).raw(), stored);
    // Rows with empty words check only the stored value.
    if (!words.isEmpty())
        QCOMPARE(amountWordLines(amount, false, 5000, TenTwipsACharacter()).line1, words);
}

void TestPaymentWording::negativeIsWordedButNotSaved()
{
    QCOMPARE(amountWordLines(u"-5", false, 5000, TenTwipsACharacter()).line1, QStringLiteral(" Five Only "));
    // Wording ignores the minus sign, but saving refuses the amount with AmountNegative.
    QCOMPARE(failureCode([] { amountToSave(u"-5"); }), int(AmountNegative));
    // Rounded to nothing, it is no negative amount.
    QCOMPARE(amountToSave(u"-0.001").raw(), 0);
}

void TestPaymentWording::subCurrencyReplacesEveryPaise()
{
    // Every "Paise" is replaced, including one at the end of the text.
    QCOMPARE(withSubCurrency(u" Ten and Paise Five Only Paise", u"Cents"), QStringLiteral(" Ten and Cents Five Only Cents"));
    // An empty name leaves the two spaces around it.
    QCOMPARE(withSubCurrency(u" Ten and Paise Five Only", u""), QStringLiteral(" Ten and  Five Only"));
    // Exact case only.
    QCOMPARE(withSubCurrency(u" paise", u"Cents"), QStringLiteral(" paise"));
    // What cannot be saved although the words would be empty.
    QCOMPARE(failureCode([] { amountToSave(u""); }), int(AmountNotANumber));
}

// What the amount box takes from the user as it is typed or pasted, and why it refuses the rest.
void TestPaymentWording::amountBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: taken

    const QString notANumber = QStringLiteral("The amount is not a number.");
    // Partial entries that a user passes through while typing are taken.
    QTest::newRow("on its way: empty") << "" << "";
    QTest::newRow("on its way: point") << "." << "";
    QTest::newRow("on its way: point last") << "12." << "";
    QTest::newRow("grouped") << "1,500.5" << "";
    // Twelve whole digits and two decimals make the largest amount the box takes.
    QTest::newRow("twelve whole digits") << "999999999999.99" << "";
    QTest::newRow("minus") << "-50" << "The amount cannot be negative.";
    // A lone minus is refused as negative, while "-e" is refused as not a number.
    QTest::newRow("minus alone") << "-" << "The amount cannot be negative.";
    QTest::newRow("minus and letters") << "-e" << notANumber;
    QTest::newRow("exponent") << "1e5" << notANumber;
    QTest::newRow("two points") << "12..5" << notANumber;
    QTest::newRow("plus") << "+5" << notANumber;
    QTest::newRow("space") << "1 5" << notANumber;
    QTest::newRow("trailing comma") << "5," << notANumber;
    // The box refuses a third decimal, although amountToSave would round 10.999.
    QTest::newRow("three decimals") << "10.999" << "An amount has at most two decimals.";
    QTest::newRow("thirteen whole digits") << "1234567890123"
                                           << "The amount is too large to write in words: a cheque amount can have at "
                                              "most 12 whole digits (999,999,999,999.99).";
}

void TestPaymentWording::amountBoxText()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // An empty optional means the text is taken, and it is compared here as an empty string.
    QCOMPARE(amountTextRefusal(text).value_or(QString()), refusal);
}

void TestPaymentWording::chequeNumberBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("empty box") << "" << true;
    QTest::newRow("zero while typing") << "0" << true;
    QTest::newRow("shown with leading zeros") << "000123" << true;
    // 2147483647 is the largest 32-bit signed integer.
    QTest::newRow("highest") << "2147483647" << true;
    // Leading zeros do not count toward the limit.
    QTest::newRow("leading zeros before the highest") << "0000000002147483647" << true;
    // Every number past the limit is refused with the same message.
    QTest::newRow("one past the highest") << "2147483648" << false;
    QTest::newRow("thirteen digits") << "1001100310022" << false;
    QTest::newRow("past a 64-bit number") << "99999999999999999999" << false;
    QTest::newRow("minus") << "-5" << false;
    QTest::newRow("grouped") << "1,234" << false;
}

void TestPaymentWording::chequeNumberBoxText()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const std::optional<QString> refusal = chequeNumberTextRefusal(text);
    // The text is taken exactly when no refusal is returned.
    QCOMPARE(!refusal, taken);
    if (refusal)
        QCOMPARE(*refusal, QStringLiteral("Cheque numbers run from 1 to 2147483647."));
}

QTEST_GUILESS_MAIN(TestPaymentWording)
#include "tst_paymentwording.moc"
