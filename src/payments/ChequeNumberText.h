#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace pq::payments {

// Why the cheque number box does not take this text, or nothing when it does: figures only (leading
// zeros allowed; "" and "0" are the empty box), at most the highest number a cheque book's leaf
// can carry. The refusal says the range of cheque numbers.
std::optional<QString> chequeNumberTextRefusal(QStringView text);

} // namespace pq::payments
