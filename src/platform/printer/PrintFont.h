#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace pq::printer {

// The font a text prints and is measured in: the named family (the stand-in fontconfig gives for
// it), then the Noto families of the scripts an office writes that it lacks (Devanagari, Tamil and
// the other Indian scripts, Arabic). Qt picks the first of them that has each run of the text.
QFont printFont(const QString &family, double points, bool underline = false);

// The first character of text that no installed font has (it would print as an empty box, or not
// at all); none when every character prints.
std::optional<char32_t> missingCharacter(const QFont &font, const QString &text);

// "\"🧾\" (U+1F9FE)": a character for a message.
QString characterName(char32_t character);

} // namespace pq::printer
