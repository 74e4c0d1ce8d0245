/*
 * Measures text by summing cached per-character advances and pair kernings, both kept in the font
 * engine's 1/64 pixel units, then rounding once to whole pixels and scaling to twips. The
 * constructor fills the advance table for every cached slot first, because kerning64 subtracts
 * those advances from each pair's measured width. Pair kernings are measured lazily into a flat
 * table of kCached × kCached entries. Any text holding a character outside the cached slots
 * bypasses the cache entirely.
 */
#include "wording/LabelTextMeasurer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pq::wording {
namespace {

// Marks a kerning entry that has not been measured yet. kerning64 replaces it on the first request
// for that pair.
constexpr qint32 kNotMeasured = std::numeric_limits<qint32>::min();

int screenTwipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 DPI is assumed. For example, 96 DPI gives lround(1440 / 96) = 15, and
    // 120 DPI gives 12. A DPI so high that the quotient rounds to 0 still yields 1, and a DPI of
    // zero or less yields 15.
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? std::max(1, int(std::lround(1440.0 / dpi))) : 15;
}

} // namespace

QFont LabelTextMeasurer::chequeFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(11.25);
    return font;
}

LabelTextMeasurer::LabelTextMeasurer(int twipsPerPixel)
    : m_font(chequeFont()),
      m_metrics(m_font),
      m_metricsF(m_font),
      m_twipsPerPixel(twipsPerPixel > 0 ? twipsPerPixel : screenTwipsPerPixel()),
      m_kerning64(size_t(kCached) * kCached, kNotMeasured)
{
    for (int slot = 0; slot < kCached; ++slot)
        m_advance64[slot] = qint32(advance64(QString(QChar(charOf(slot)))));
}

int LabelTextMeasurer::slotOf(char16_t c)
{
    if (c >= 0x20 && c <= 0x7e)
        return c - 0x20;
    // The soft hyphen takes no room and its neighbours kern across it: no pair sum for it.
    if (c == 0xad)
        return -1;
    // Slots 0 to 94 hold U+0020 to U+007E, and slots 95 to 190 hold U+00A0 to U+00FF. For example,
    // 'A' (0x41) maps to slot 33 and U+00E9 maps to slot 168. charOf inverts this mapping.
    if (c >= 0xa0 && c <= 0xff)
        return 95 + (c - 0xa0);
    return -1;
}

char16_t LabelTextMeasurer::charOf(int slot)
{
    return char16_t(slot < 95 ? 0x20 + slot : 0xa0 + (slot - 95));
}

qint64 LabelTextMeasurer::advance64(const QString &text) const
{
    // The engine's widths are whole 1/64 pixels, so this is exact.
    return std::llround(m_metricsF.horizontalAdvance(text) * 64);
}

qint32 LabelTextMeasurer::kerning64(int left, int right) const
{
    qint32 &kerning = m_kerning64[size_t(left) * kCached + size_t(right)];
    if (kerning == kNotMeasured) {
        const QChar pair[2] = {QChar(charOf(left)), QChar(charOf(right))};
        // The kerning is the pair's advance minus its two single advances. If "A" and "V" advance
        // 512 each and "AV" advances 980, the stored value is -44.
        kerning = qint32(advance64(QString(pair, 2)) - m_advance64[left] - m_advance64[right]);
    }
    return kerning;
}

int LabelTextMeasurer::widthPixels(QStringView text) const
{
    qint64 width64 = 0;
    int previous = -1;
    for (const QChar c : text) {
        const int slot = slotOf(c.unicode());
        // A single character outside the cached set sends the whole text to QFontMetrics, which
        // returns whole pixels, and discards the partial sum.
        if (slot < 0)
            return m_metrics.horizontalAdvance(text.toString());
        width64 += m_advance64[slot];
        if (previous >= 0)
            width64 += kerning64(previous, slot);
        previous = slot;
    }
    // Rounded as the font engine rounds its fixed-point widths (half up).
    return int((width64 + 32) >> 6);
}

int LabelTextMeasurer::widthTwips(QStringView text) const
{
    // Twips are whole pixels times a fixed factor, so every width is a multiple of
    // m_twipsPerPixel.
    return widthPixels(text) * m_twipsPerPixel;
}

} // namespace pq::wording
