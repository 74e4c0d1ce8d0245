#pragma once

#include "wording/TextMeasurer.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <array>
#include <vector>

namespace pq::wording {

// The real measurer: the width a self-sizing label takes when it shows a text in the cheque's
// font. Such a label is as wide as the text's advance in whole screen pixels (the advances,
// kerning included, summed and then rounded), and its width in twips is that many pixels times
// the twips per pixel. Needs a QGuiApplication. Not thread-safe: it fills a cache as it measures.
//
// The advances of the Latin-1 characters (but the soft hyphen) and the kerning of each pair met
// are cached, so a text costs a few additions per character. The sum is kept in the font
// engine's 1/64 pixel units and rounded the same way, so it equals
// QFontMetrics::horizontalAdvance: the cheque font shapes such text with pair kerning only.
// Texts with other characters are measured by QFontMetrics directly.
class LabelTextMeasurer final : public TextMeasurer
{
public:
    // "Times New Roman" 11.25 pt (on Linux the metric-compatible Liberation Serif stands in).
    static QFont chequeFont();

    // twipsPerPixel <= 0: from the primary screen's logical DPI, 1440 / DPI (15 at 96 DPI).
    explicit LabelTextMeasurer(int twipsPerPixel = 0);

    int widthTwips(QStringView text) const override;
    // The label's width in pixels: QFontMetrics(font()).horizontalAdvance(text).
    int widthPixels(QStringView text) const;

    const QFont &font() const { return m_font; }
    int twipsPerPixel() const { return m_twipsPerPixel; }

private:
    static constexpr int kCached = 95 + 96; // U+0020..U+007E and U+00A0..U+00FF

    static int slotOf(char16_t c);
    static char16_t charOf(int slot);
    qint64 advance64(const QString &text) const;
    qint32 kerning64(int left, int right) const;

    QFont m_font;
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    int m_twipsPerPixel;
    std::array<qint32, kCached> m_advance64{};
    mutable std::vector<qint32> m_kerning64;
};

} // namespace pq::wording
