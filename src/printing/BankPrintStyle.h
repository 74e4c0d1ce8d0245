#pragma once

// What a bank wants of its printed cheque besides the places of its elements: the office
// printer's offsets for its leaf, and the form of its date. Plain values, read from its
// Bank_Master row by the cheque book's layout record.

#include <QDate>
#include <QString>
#include <QStringList>

namespace pq::printing {

// The bank's printer offsets in tenths of a millimetre, one pair for each orientation: measured
// on a calibration page and added to every element when printing.
struct Calibration
{
    int xPortrait = 0;
    int yPortrait = 0;
    int xLandscape = 0;
    int yLandscape = 0;

    bool operator==(const Calibration &) const = default;
};

// The date as the bank's cheques carry it: a date text in one of a few formats, or eight digits
// DDMMYYYY, one centred in each of eight printed boxes boxPitch twips apart.
struct DateStyle
{
    // The format that stands for the eight boxes.
    static QString boxed() { return QStringLiteral("DDMMYYYY"); }
    static QString defaultFormat() { return QStringLiteral("dd/MM/yyyy"); }
    // The formats a bank can choose, the boxes last. None has a two-digit year: a cheque never does.
    static QStringList formats()
    {
        return {defaultFormat(),          QStringLiteral("dd-MM-yyyy"), QStringLiteral("dd.MM.yyyy"),
                QStringLiteral("dd MMM yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("MM/dd/yyyy"),
                boxed()};
    }
    static constexpr float DefaultBoxPitch = 250;

    QString format = defaultFormat();
    float boxPitch = DefaultBoxPitch; // twips from one box's left edge to the next one's

    bool isBoxed() const { return format == boxed(); }
    // The date as printed: the chosen format (month names in English, whatever the locale), or
    // the eight digits that go into the boxes.
    QString text(const QDate &date) const
    {
        return date.toString(isBoxed() ? QStringLiteral("ddMMyyyy") : format);
    }
    // The date picker's display of the same date.
    QString displayFormat() const { return isBoxed() ? QStringLiteral("ddMMyyyy") : format; }

    bool operator==(const DateStyle &) const = default;
};

struct BankPrintStyle
{
    Calibration calibration;
    DateStyle date;

    bool operator==(const BankPrintStyle &) const = default;
};

} // namespace pq::printing
