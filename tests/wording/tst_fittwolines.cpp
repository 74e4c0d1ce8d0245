#include "platform/core/Error.h"
#include "wording/AmountInWords.h"
#include "wording/FitTwoLines.h"
#include "wording/LabelTextMeasurer.h"
#include "wording/WordingError.h"

#include <QFontInfo>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace pq::wording;

class TestFitTwoLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fit_data();
    void fit();
    void firstWordTooWide_data();
    void firstWordTooWide();
    void refittingTrimmedLineOneDoesNotPileUpSpaces();
    void measuresLikeTheFont();

private:
    // Returns widths in twips. m_measurer is set only in initTestCase.
    int widthOf(const QString &text) const { return m_measurer->widthTwips(text); }

    std::unique_ptr<LabelTextMeasurer> m_measurer;
};

void TestFitTwoLines::initTestCase()
{
    // Every width below depends on the cheque font really being the metric-compatible stand-in.
    const QFontInfo info(LabelTextMeasurer::chequeFont());
    if (info.family() != QStringLiteral("Liberation Serif"))
        QFAIL(qPrintable(QStringLiteral("\"Times New Roman\" resolves to \"%1\", not \"Liberation Serif\": "
                                        "install fonts-liberation (scripts/install-deps.sh) and check "
                                        "fc-match \"Times New Roman\"")
                             .arg(info.family())));
    // A different point size would change every width below.
    QCOMPARE(info.pointSizeF(), 11.25);
    m_measurer = std::make_unique<LabelTextMeasurer>(15);
    // 11.25 pt at 96 DPI is 15 pixels; the width is whole pixels times 15 twips.
    QCOMPARE(info.pixelSize(), 15);
    // One known width of 77 pixels pins the font and DPI, so a mismatch fails here rather than in
    // every row.
    QCOMPARE(widthOf(QStringLiteral("Ram Kumar ")), 77 * 15);
}

// Limits are given as the width of a text plus a few twips, so each row states what fits.
void TestFitTwoLines::fit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<int>("limitDelta");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");

    QTest::newRow("empty text") << "" << " " << 0 << " " << " ";
    QTest::newRow("exact fit stays whole") << "Ram Kumar" << "Ram Kumar " << 0 << "Ram Kumar " << " ";
    QTest::newRow("one twip short splits") << "Ram Kumar" << "Ram Kumar " << -1 << "Ram " << "Kumar  ";
    QTest::newRow("split after the last word that fits")
        << "Shree Ganesh Traders Pvt. Ltd." << "Shree Ganesh Traders Pvt" << 0 << "Shree Ganesh Traders "
        << "Pvt. Ltd.  ";
    // A 5500-twip limit, measured from an empty sample, is wider than the whole text.
    QTest::newRow("wide line holds all") << "Shree Ganesh Traders Pvt. Ltd." << "" << 5500
                                         << "Shree Ganesh Traders Pvt. Ltd. " << " ";
    QTest::newRow("words shrink to their leading space")
        << " One Thousand Only " << " " << 0 << " " << "One Thousand Only   ";
    QTest::newRow("line 2 is never shortened")
        << "Ram Kumar Singh Chauhan Verma Traders" << "Ram " << 0 << "Ram "
        << "Kumar Singh Chauhan Verma Traders  ";
    QTest::newRow("a trailing space gains one more") << "Ram " << "Ram  " << 0 << "Ram  " << " ";
    QTest::newRow("split at the last fitting space") << "Ram  Kumar" << "Ram " << 0 << "Ram " << " Kumar  ";
}

void TestFitTwoLines::fit()
{
    QFETCH(QString, text);
    QFETCH(QString, limitText);
    QFETCH(int, limitDelta);
    const TwoLines lines = FitTwoLines(text, widthOf(limitText) + limitDelta, *m_measurer);
    QTEST(lines.line1, "line1");
    QTEST(lines.line2, "line2");
}

void TestFitTwoLines::firstWordTooWide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<int>("limitDelta");

    QTest::newRow("one-word payee") << "Supercalifragilisticexpialidocious" << "Supercalifragilistic" << 0;
    // The limit is one twip short of the first word with its trailing space, so even the first
    // word does not fit.
    QTest::newRow("first word needs its space") << "Ram Kumar" << "Ram " << -1;
    QTest::newRow("words need room for one space") << " One Only " << " " << -1;
    // A negative limit refuses even the empty text.
    QTest::newRow("nothing fits") << "" << "" << -1;
}

void TestFitTwoLines::firstWordTooWide()
{
    QFETCH(QString, text);
    QFETCH(QString, limitText);
    QFETCH(int, limitDelta);
    try {
        const TwoLines lines = FitTwoLines(text, widthOf(limitText) + limitDelta, *m_measurer);
        QFAIL(qPrintable(QStringLiteral("fitted as \"%1\" / \"%2\"").arg(lines.line1, lines.line2)));
    } catch (const pq::Error &e) {
        QCOMPARE(e.code(), int(FirstWordTooWide));
        // The refusal must name the trimmed text. For the empty row any description contains it.
        QVERIFY2(e.description().contains(text.trimmed()), qPrintable(e.description()));
    }
}

// The payment form fits the first payee box's text, read back trimmed, each time it loses the
// focus: the result must not change, and what the first split moved to line 2 goes away.
void TestFitTwoLines::refittingTrimmedLineOneDoesNotPileUpSpaces()
{
    const int limit = widthOf(QStringLiteral("Ram Kumar "));
    const TwoLines first = FitTwoLines(u"Ram Kumar Singh", limit, *m_measurer);
    QCOMPARE(first.line1, QStringLiteral("Ram Kumar "));
    QCOMPARE(first.line2, QStringLiteral("Singh  "));

    for (int again = 0; again < 3; ++again) {
        const TwoLines refit = FitTwoLines(first.line1.trimmed(), limit, *m_measurer);
        QCOMPARE(refit.line1, QStringLiteral("Ram Kumar "));
        QCOMPARE(refit.line2, QStringLiteral(" "));
    }
}

// The measurer sums cached advances and pair kerning; it must give exactly the label's width,
// which is the font's own text advance in pixels.
void TestFitTwoLines::measuresLikeTheFont()
{
    const QFontMetrics metrics(m_measurer->font());
    const QFontMetricsF metricsF(m_measurer->font());
    // The font kerns, so the cache has to as well.
    QVERIFY(metricsF.horizontalAdvance(QStringLiteral("AV"))
            < metricsF.horizontalAdvance(QStringLiteral("A")) + metricsF.horizontalAdvance(QStringLiteral("V")));

    // The fixed texts cover kerning pairs, ligature candidates, accented and non-Latin letters, a
    // tab, a combining accent, soft hyphens between kerning pairs, a C1 control character and a
    // long run of one letter.
    QStringList corpus = {
        QStringLiteral("Ram Kumar "), QStringLiteral("Shree Ganesh Traders Pvt. Ltd. "),
        QStringLiteral("AVAWATAYToTaVaWaYo LT. L'Y \"Quoted\" f(fi)ffi fl ffl"),
        QStringLiteral("M/s. Tata Consultancy Services (TCS), Mumbai-400001 "),
        QStringLiteral("Zoë Sørensen, Crème Brûlée Café – №5 "), QStringLiteral("Payee\twith tab"),
        QStringLiteral("₹ 12,34,567.00"), QStringLiteral("e\u0301 combining"), QStringLiteral("Ωmega Ltd"),
        QStringLiteral("soft\u00adhyphen A\u00adV T\u00ado"),
        QString(QChar(0x9c)) + QStringLiteral("after separator"), QString(200, u'W'),
    };
    QRandomGenerator random(61120);
    for (int i = 0; i < 1000; ++i) {
        // Cents are not padded, so "5.7" reads as 70 paise and one-decimal amounts occur too. The
        // numbering systems alternate.
        const QString amount = QStringLiteral("%1.%2").arg(random.bounded(1, 1000000000)).arg(random.bounded(100));
        corpus << AmountInWords(amount, i % 2 ? NumberingSystem::Indian : NumberingSystem::International, u"",
                                u"Paise") + u' ';
    }
    // Random Latin-1 text: every cached character and many pairs.
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int length = random.bounded(1, 60);
        for (int c = 0; c < length; ++c) {
            // There are 191 slots: 95 printable ASCII from 0x20, then 96 from 0xa0 to 0xff. Slot
            // 95 maps to 0xa0 and slot 190 to 0xff.
            const int slot = random.bounded(95 + 96);
            text += QChar(slot < 95 ? 0x20 + slot : 0xa0 + slot - 95);
        }
        corpus << text;
    }

    // The corpus is measured twice, so whatever the measurer keeps from the first pass must leave
    // the widths unchanged.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString &text : std::as_const(corpus)) {
            const int pixels = metrics.horizontalAdvance(text);
            if (m_measurer->widthPixels(text) != pixels)
                QFAIL(qPrintable(QStringLiteral("\"%1\": %2 pixels, the font gives %3")
                                     .arg(text).arg(m_measurer->widthPixels(text)).arg(pixels)));
            // Twips must be exactly fifteen times the pixel width.
            QCOMPARE(m_measurer->widthTwips(text), pixels * 15);
        }
    }
}

// Unlike the other tests this creates an application object, which font metrics need.
QTEST_MAIN(TestFitTwoLines)
#include "tst_fittwolines.moc"
