#pragma once

#include <QString>

// Text rules the controls share.
namespace pq::activex::strings {

// Removes spaces (code 32) from both ends; tabs and other white space stay.
QString trimSpaces(const QString &text);
// The text as a query needs it between apostrophes: every apostrophe doubled, then the
// surrounding spaces removed.
QString forQuery(const QString &text);

} // namespace pq::activex::strings
