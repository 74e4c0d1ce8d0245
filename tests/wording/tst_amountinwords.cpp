/*
 * Tests the amount-to-words code. AmountInWords is checked in both numbering systems against
 * tables of expected texts, along with how currency and sub-unit names join and the refusal of
 * amounts over twelve whole digits with a pq::Error carrying AmountTooLarge. The helpers
 * CleanAmountText, ThreeDigitsInWords, SplitOffRight and ReplaceAll are also tested on their own.
 * matchesStepByStepWording generates many amounts from a fixed seed and requires AmountInWords to
 * give the same text as literal::amountInWords, or to throw where that returns nullopt. Most slots
 * are data-driven and read their rows from the matching _data slot.
 */
#include "LiteralWording.h"
#include "platform/core/Error.h"
#include "wording/AmountInWords.h"
#include "wording/WordingError.h"

#include <QRandomGenerator>
#include <QTest>

using namespace pq::wording;

// Lets a NumberingSystem be stored in a QTest column and read back with QFETCH.
Q_DECLARE_METATYPE(pq::wording::NumberingSystem)

namespace {
constexpr auto Indian = NumberingSystem::Indian;
constexpr auto International = NumberingSystem::International;
} // namespace

class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void namesJoinWithSingleSpaces_data();
    void namesJoinWithSingleSpaces();
    void refusesMoreThanTwelveWholeDigits_data();
    void refusesMoreThanTwelveWholeDigits();
    void matchesStepByStepWording();
    void cleanAmountText_data();
    void cleanAmountText();
    void threeDigitsInWords_data();
    void threeDigitsInWords();
    void threeDigitsInWordsRefusesOutOfRange();
    void splitOffRight_data();
    void splitOffRight();
    void replaceAll_data();
    void replaceAll();
};

// Empty currency name and "Paise", as both callers pass them. Every non-empty result starts with
// exactly one space, which the expected texts show.
void TestAmountInWords::words_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<NumberingSystem>("system");
    QTest::addColumn<QString>("words");

    // Each amount is listed once with both expected texts and becomes two rows below.
    struct Row { const char *amount; const char *indian; const char *international; };
    // Worked cases: "1.2.3" stops at the second point, and its "2" pads to 20 paise. "10.999"
    // carries into the whole part as 11. "0.004" rounds to zero and so words as the empty string.
    // "2.675" must give 68 paise even though the nearest double lies just below the half. "Dr "
    // leaves no digits at all.
    const Row rows[] = {
        {"1", " One Only", " One Only"},
        {"19", " Nineteen Only", " Nineteen Only"},
        {"40", " Forty Only", " Forty Only"},
        {"110", " One Hundred Ten Only", " One Hundred Ten Only"},
        {"1001.01", " One Thousand One and Paise One Only", " One Thousand One and Paise One Only"},
        {"1234.5", " One Thousand Two Hundred Thirty Four and Paise Fifty Only",
         " One Thousand Two Hundred Thirty Four and Paise Fifty Only"},
        {"15000.05", " Fifteen Thousand and Paise Five Only", " Fifteen Thousand and Paise Five Only"},
        {"100000", " One Lakh Only", " One Hundred Thousand Only"},
        {"12,34,567.00", " Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Only",
         " One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Only"},
        {"12345678.9",
         " One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight and Paise Ninety Only",
         " Twelve Million Three Hundred Forty Five Thousand Six Hundred Seventy Eight and Paise Ninety Only"},
        {"1000000000", " One Hundred Crore Only", " One Billion Only"},
        {"100000000000", " Ten Thousand Crore Only", " One Hundred Billion Only"},
        {"0.5", " Paise Fifty Only", " Paise Fifty Only"},
        {"0.05", " Paise Five Only", " Paise Five Only"},
        {"10.999", " Eleven Only", " Eleven Only"},
        {"Dr 1,000.00", " One Thousand Only", " One Thousand Only"},
        // The sign is never worded, whichever way it is written.
        {"(500)", " Five Hundred Only", " Five Hundred Only"},
        {"Dr 500", " Five Hundred Only", " Five Hundred Only"},
        {"Cr 500", " Five Hundred Only", " Five Hundred Only"},
        {"-500", " Five Hundred Only", " Five Hundred Only"},
        {"Dr -500", " Five Hundred Only", " Five Hundred Only"},
        {"(-500)", " Five Hundred Only", " Five Hundred Only"},
        // Fractions: 00 adds nothing, 05 and 10 their words.
        {"1000.00", " One Thousand Only", " One Thousand Only"},
        {"1000.10", " One Thousand and Paise Ten Only", " One Thousand and Paise Ten Only"},
        {"20.20", " Twenty and Paise Twenty Only", " Twenty and Paise Twenty Only"},
        // Exact decimal rounding, halves away from zero.
        {"0.125", " Paise Thirteen Only", " Paise Thirteen Only"},
        {"2.675", " Two and Paise Sixty Eight Only", " Two and Paise Sixty Eight Only"},
        {"0.995", " One Only", " One Only"},
        {"99999.999", " One Lakh Only", " One Hundred Thousand Only"},
        // Tens standing alone inside a larger amount keep single spaces.
        {"1000000", " Ten Lakh Only", " One Million Only"},
        {"10,10,10,010.10", " Ten Crore Ten Lakh Ten Thousand Ten and Paise Ten Only",
         " One Hundred One Million Ten Thousand Ten and Paise Ten Only"},
        {"10000000000", " One Thousand Crore Only", " Ten Billion Only"},
        {"20000000020", " Two Thousand Crore Twenty Only", " Twenty Billion Twenty Only"},
        {"999,999,999,999.99",
         " Ninety Nine Thousand Nine Hundred Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine "
         "Hundred Ninety Nine and Paise Ninety Nine Only",
         " Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine "
         "Thousand Nine Hundred Ninety Nine and Paise Ninety Nine Only"},
        // Leading zeros are not whole digits.
        {"000000999999999999", " Ninety Nine Thousand Nine Hundred Ninety Nine Crore Ninety Nine Lakh Ninety "
         "Nine Thousand Nine Hundred Ninety Nine Only",
         " Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine "
         "Thousand Nine Hundred Ninety Nine Only"},
        // Reading stops at the first character that cannot continue the number; spaces are ignored.
        {"12 34", " One Thousand Two Hundred Thirty Four Only", " One Thousand Two Hundred Thirty Four Only"},
        {"5 apples", " Five Only", " Five Only"},
        {"1.2.3", " One and Paise Twenty Only", " One and Paise Twenty Only"},
        // Nothing to word.
        {"", "", ""},
        {"abc", "", ""},
        {"0", "", ""},
        {"0.004", "", ""},
        {"-", "", ""},
        {"Dr ", "", ""},
    };
    for (const Row &row : rows) {
        // Row names carry the amount text and system, so a failing row shows its input.
        QTest::addRow("%s indian", row.amount) << QString::fromUtf8(row.amount) << Indian << QString::fromUtf8(row.indian);
        QTest::addRow("%s international", row.amount)
            << QString::fromUtf8(row.amount) << International << QString::fromUtf8(row.international);
    }
}

void TestAmountInWords::words()
{
    QFETCH(QString, amount);
    QFETCH(NumberingSystem, system);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount, system, u"", u"Paise"), words);
}

void TestAmountInWords::namesJoinWithSingleSpaces_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("subUnit");
    QTest::addColumn<QString>("words");

    // With a whole part the currency name leads and no space is added before it.
    QTest::newRow("currency name leads") << "1.50" << "Rupees" << "Paise" << "Rupees One and Paise Fifty Only";
    QTest::newRow("below one unit: no currency name")
        << "0.50" << "Rupees" << "Cents" << " Cents Fifty Only";
    // Leading, trailing and doubled spaces in both names collapse to single spaces in the result.
    QTest::newRow("spaces in names collapse") << "20.20" << " US  Dollars " << "  Cents "
                                              << " US Dollars Twenty and Cents Twenty Only";
    // 0.01 with empty names leaves only the fraction word, which comes out as " One Only" after
    // the collapse.
    QTest::newRow("empty sub-unit") << "0.01" << "" << "" << " One Only";
}

void TestAmountInWords::namesJoinWithSingleSpaces()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, subUnit);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount, Indian, currency, subUnit), words);
}

void TestAmountInWords::refusesMoreThanTwelveWholeDigits_data()
{
    QTest::addColumn<QString>("amount");
    // After markers, separators and sign are stripped and the amount is rounded, every row here
    // has 13 or more whole digits.
    QTest::newRow("13 digits") << "1000000000000";
    QTest::newRow("13 digits with commas") << "1,00,00,00,00,00,000.00";
    QTest::newRow("negative") << "-1234567890123";
    QTest::newRow("bracketed") << "(9999999999999)";
    // Only rounding pushes this one to 13 digits: .995 carries into the whole part and makes
    // 1000000000000.
    QTest::newRow("rounds up to 13 digits") << "999999999999.995";
    QTest::newRow("many digits") << QString(200, u'7');
}

void TestAmountInWords::refusesMoreThanTwelveWholeDigits()
{
    QFETCH(QString, amount);
    for (const NumberingSystem system : {Indian, International}) {
        // QFAIL returns from the slot, so reaching it means no exception was thrown for that
        // system.
        try {
            const QString words = AmountInWords(amount, system, u"", u"Paise");
            QFAIL(qPrintable(QStringLiteral("worded as \"%1\"").arg(words)));
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(AmountTooLarge));
            // The description has to state the limit, not just the code.
            QVERIFY(e.description().contains(QStringLiteral("12 whole digits")));
        }
    }
}

// The words are assembled straight into one buffer; they must come out as building them step by
// step from the helper procedures does, for amounts of every length and for names with spaces.
void TestAmountInWords::matchesStepByStepWording()
{
    // A fixed seed makes every run test the same 20000 amounts, so a failure can be replayed.
    QRandomGenerator random(20240611);
    const QString names[] = {QString(), QStringLiteral("Rupees"), QStringLiteral("  Two  Words ")};
    for (int i = 0; i < 20000; ++i) {
        // One to twelve whole digits, since bounded excludes its upper bound.
        const int digits = random.bounded(1, 13);
        QString amount;
        // The first digit is 1 to 9, so there are no leading zeros and the digit count is the
        // whole length.
        for (int d = 0; d < digits; ++d)
            amount += QChar(u'0' + random.bounded(d == 0 ? 1 : 0, 10));
        // Sparse amounts test zero groups; runs of zeros are common in real cheques.
        if (random.bounded(2) == 0)
            for (int d = 1; d < amount.size(); ++d)
                if (random.bounded(3) != 0)
                    amount[d] = u'0';
        // Two in three amounts get exactly three decimals, zero-padded. The third decimal then
        // drives rounding, and a carry such as 999999999999.995 can reach 13 digits, which both
        // versions must refuse.
        if (random.bounded(3) != 0)
            amount += QStringLiteral(".%1").arg(random.bounded(1000), 3, 10, QLatin1Char('0'));
        // Currency and sub-unit names are drawn independently: empty, one word, or two words with
        // doubled and outer spaces.
        const QString &currency = names[random.bounded(3)];
        const QString &subUnit = names[random.bounded(3)];
        for (const NumberingSystem system : {Indian, International}) {
            // nullopt marks an amount the fast version must refuse. Anything else must match
            // character for character.
            const std::optional<QString> expected = literal::amountInWords(amount, system, currency, subUnit);
            if (!expected) {
                QVERIFY_THROWS_EXCEPTION(pq::Error, AmountInWords(amount, system, currency, subUnit));
                continue;
            }
            const QString words = AmountInWords(amount, system, currency, subUnit);
            // The failure message names the amount and system along with both texts.
            if (words != *expected)
                QFAIL(qPrintable(QStringLiteral("%1 (%2): \"%3\", step by step \"%4\"")
                                     .arg(amount, system == Indian ? u"Indian" : u"International", words,
                                          *expected)));
        }
    }
}

void TestAmountInWords::cleanAmountText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");

    QTest::newRow("plain") << "1234.5" << "1234.50";
    QTest::newRow("grouped") << "12,34,567.00" << "1234567.00";
    // Debit markers and paired brackets become a leading minus. Cr is dropped without a sign.
    QTest::newRow("debit") << "Dr 1,234.5" << "-1234.50";
    QTest::newRow("credit") << "Cr 1,234.5" << "1234.50";
    QTest::newRow("brackets") << "(1,234.5)" << "-1234.50";
    // A single bracket is not a marker, so the amount stays positive.
    QTest::newRow("one bracket") << "(1,234.5" << "1234.50";
    QTest::newRow("minus") << "-7" << "-7.00";
    // Reading stops at the lowercase d, so no digits are read and the result is 0.00.
    QTest::newRow("marker is case-sensitive") << "dr 5" << "0.00";
    QTest::newRow("empty") << "" << "0.00";
    QTest::newRow("not a number") << "abc" << "0.00";
    QTest::newRow("fraction only") << ".5" << "0.50";
    QTest::newRow("rounds half away from zero") << "0.125" << "0.13";
    QTest::newRow("negative half away from zero") << "-0.125" << "-0.13";
    // Only a value at or above the half rounds up, and 0.12499999 is below it.
    QTest::newRow("rounds below a half down") << "0.12499999" << "0.12";
    QTest::newRow("carry into the whole part") << "10.999" << "11.00";
    QTest::newRow("negative rounding to zero") << "-0.001" << "0.00";
    // The decimal digits are rounded as written, so 1.005 becomes 1.01.
    QTest::newRow("binary-unfriendly decimals stay exact") << "1.005" << "1.01";
    // Kept for its other callers: a whole part over 12 digits keeps only its lowest 12.
    QTest::newRow("more than 12 whole digits") << "1234567890123.456" << "234567890123.46";
    // The sign survives when the upper digits are dropped.
    QTest::newRow("negative over 12 digits keeps its sign") << "-1234567890123" << "-234567890123.00";
}

void TestAmountInWords::cleanAmountText()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QCOMPARE(CleanAmountText(text), clean);
}

void TestAmountInWords::threeDigitsInWords_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("words");

    // ThreeDigitsInWords puts a leading space before 0, 10 and exact tens such as 40, but not
    // before 7 or 11. Collapsing double spaces afterwards absorbs these.
    QTest::newRow("0") << 0 << " ";
    QTest::newRow("7") << 7 << "Seven";
    QTest::newRow("10") << 10 << " Ten";
    QTest::newRow("11") << 11 << "Eleven";
    QTest::newRow("19") << 19 << "Nineteen";
    QTest::newRow("40") << 40 << " Forty";
    QTest::newRow("99") << 99 << "Ninety Nine";
    QTest::newRow("100") << 100 << "One Hundred";
    QTest::newRow("105") << 105 << "One Hundred Five";
    QTest::newRow("110") << 110 << "One Hundred Ten";
    QTest::newRow("119") << 119 << "One Hundred Nineteen";
    QTest::newRow("120") << 120 << "One Hundred Twenty";
    QTest::newRow("999") << 999 << "Nine Hundred Ninety Nine";
}

void TestAmountInWords::threeDigitsInWords()
{
    QFETCH(int, n);
    QFETCH(QString, words);
    // The text starts non-empty to show the words are appended instead of replacing what is there.
    QString text = QStringLiteral("Kept");
    ThreeDigitsInWords(qint16(n), text);
    QCOMPARE(text, QStringLiteral("Kept") + words);
}

void TestAmountInWords::threeDigitsInWordsRefusesOutOfRange()
{
    // Both edges of the 0 to 999 range: -1 and 1000.
    for (const qint16 n : {qint16(-1), qint16(1000)}) {
        QString words;
        try {
            ThreeDigitsInWords(n, words);
            QFAIL("accepted a number outside 0 to 999");
        } catch (const pq::Error &e) {
            QCOMPARE(e.code(), int(NumberOutOfRange));
        }
        // A refused number leaves the target text untouched.
        QVERIFY(words.isEmpty());
    }
}

void TestAmountInWords::splitOffRight_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("piece");

    // The rightmost n digits move from the first argument into the piece. Shorter input goes
    // wholly into the piece.
    QTest::newRow("longer") << "1234567" << 3 << "1234" << "567";
    QTest::newRow("exact") << "12" << 2 << "" << "12";
    QTest::newRow("shorter") << "7" << 3 << "" << "7";
    QTest::newRow("empty") << "" << 2 << "" << "";
}

void TestAmountInWords::splitOffRight()
{
    QFETCH(QString, digits);
    QFETCH(int, n);
    // piece starts as "old" to show it is overwritten, not appended to.
    QString piece = QStringLiteral("old");
    SplitOffRight(digits, piece, qint16(n));
    QTEST(digits, "rest");
    QTEST(piece, "piece");
}

void TestAmountInWords::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence") << "a  b  c" << "  " << " " << "a b c";
    // One pass only: the two spaces it produces are not joined again, which is why callers loop.
    QTest::newRow("one pass: four spaces become two") << "a    b" << "  " << " " << "a  b";
    // Inserted text is skipped over, so replacing a with aa stops after doubling each a once.
    QTest::newRow("inserted text not scanned again") << "aa" << "a" << "aa" << "aaaa";
    QTest::newRow("removal") << "Dr Dr 5" << "Dr " << "" << "5";
    QTest::newRow("no occurrence") << "abc" << "x" << "y" << "abc";
    QTest::newRow("empty text") << "" << "x" << "y" << "";
    // An empty search string leaves the text as it is.
    QTest::newRow("empty find") << "abc" << "" << "y" << "abc";
}

void TestAmountInWords::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QTEST(ReplaceAll(text, find, replacement), "result");
}

// String-only tests, so no application object is created.
QTEST_APPLESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
