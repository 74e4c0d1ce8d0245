#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace pq::exchange {

// Dates typed as text, "03/05/2027": whether a column writes the day or the month first. One
// sheet is written by one hand, so the column's rows decide together: a first part above 12 is
// a day, a second part above 12 is a day.
class TextDateOrder
{
public:
    enum class Order { DayFirst, MonthFirst };

    // One text date of the column and its row in the sheet.
    struct Cell
    {
        int sheetRow = 0;
        QString text;
    };

    // What the column's rows say.
    struct Finding
    {
        enum class Kind { Decided, Undecided, Contradicted } kind = Kind::Undecided;
        Order order = Order::DayFirst; // when decided
        // Decided or undecided: a row that reads both ways, if any; contradicted: a row written day
        // first and one written month first.
        std::optional<Cell> first, second;
    };

    static Finding find(const QList<Cell> &column);

    // text as a date written in that order: "d/M/yyyy" or "M/d/yyyy", one or two digits each.
    // Invalid when it is no such date.
    static QDate read(QStringView text, Order order);
    // Whether text has the shape of a text date, valid or not.
    static bool isTextDate(QStringView text);
};

} // namespace pq::exchange
