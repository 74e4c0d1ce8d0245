#pragma once

#include <QString>

// Text rules the controls share.
namespace pq::activex::strings {

// Removes spaces (code 32) from both ends; tabs and other white space stay.
QString trimSpaces(const QString &text);
// The text as a query needs it between apostrophes: every apostrophe doubled, then the
// surrounding spaces removed.
QString forQuery(const QString &text);
// The length in UTF-16 units of the character at `at`: 2 for a surrogate pair, else 1.
qsizetype characterLength(const QString &text, qsizetype at);
// A one-line box's text from what the user put in (a paste above all): each line break (CR, LF
// or CR LF), tab or other control character becomes one space. `cursor` is kept on the same
// character. False when there was none.
bool toOneLine(QString &text, int &cursor);

} // namespace pq::activex::strings
