#pragma once

#include <QString>
#include <QVariantList>

namespace pq::db {

// An SQL text with "?" placeholders and the values bound to them in order. Values are never
// spliced into the text. Bound as: integers, QString, double/float, bool (-1/0), QDate
// ("YYYY-MM-DD"), Money (ten-thousandths), null QVariant (NULL).
struct Statement
{
    QString sql;
    QVariantList params;
};

} // namespace pq::db
