#include "platform/printer/PrintFont.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace pq::printer {
namespace {

// Serif faces first: the cheque's font is a serif one.
const QStringList &scriptFamilies()
{
    static const QStringList families{
        QStringLiteral("Noto Serif Devanagari"), QStringLiteral("Noto Serif Tamil"),
        QStringLiteral("Noto Serif Bengali"),    QStringLiteral("Noto Serif Gujarati"),
        QStringLiteral("Noto Serif Gurmukhi"),   QStringLiteral("Noto Serif Kannada"),
        QStringLiteral("Noto Serif Malayalam"),  QStringLiteral("Noto Serif Telugu"),
        QStringLiteral("Noto Serif Sinhala"),    QStringLiteral("Noto Sans Oriya"),
        QStringLiteral("Noto Naskh Arabic"),     QStringLiteral("Noto Sans Devanagari"),
        QStringLiteral("Noto Sans Tamil"),       QStringLiteral("Noto Sans Bengali"),
        QStringLiteral("Noto Sans Gujarati"),    QStringLiteral("Noto Sans Gurmukhi"),
        QStringLiteral("Noto Sans Kannada"),     QStringLiteral("Noto Sans Malayalam"),
        QStringLiteral("Noto Sans Telugu"),      QStringLiteral("Noto Sans Sinhala"),
        QStringLiteral("Noto Sans Arabic"),
    };
    return families;
}

// A family list takes installed families only: "Times New Roman" stands for Liberation Serif
// through fontconfig, which Qt asks for the first family of a font but not for the others.
QString installedFamily(const QString &family)
{
    static QHash<QString, QString> resolved;
    auto found = resolved.constFind(family);
    if (found == resolved.cend())
        found = resolved.insert(family, QFontInfo(QFont(family)).family());
    return *found;
}

bool hasMissingGlyph(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Glyph 0 is every font's "no such character" box.
    return std::any_of(runs.cbegin(), runs.cend(),
                       [](const QGlyphRun &run) { return run.glyphIndexes().contains(0); });
}

} // namespace

QFont printFont(const QString &family, double points, bool underline)
{
    QFont font(family);
    font.setFamilies(QStringList{installedFamily(family)} + scriptFamilies());
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

std::optional<char32_t> missingCharacter(const QFont &font, const QString &text)
{
    // Every printing font has the Latin letters: the quick answer for nearly every text.
    const bool latin = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x7F; });
    if (latin || !hasMissingGlyph(font, text))
        return std::nullopt;
    // Which one: each character outside Latin alone.
    for (const char32_t character : text.toUcs4()) {
        if (character >= 0x7F && hasMissingGlyph(font, QString::fromUcs4(&character, 1)))
            return character;
    }
    return std::nullopt;
}

QString characterName(char32_t character)
{
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(QString::fromUcs4(&character, 1), QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace pq::printer
