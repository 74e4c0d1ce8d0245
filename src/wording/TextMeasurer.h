#pragma once

#include <QStringView>

namespace pq::wording {

// Measures a text as the cheque prints it: the width in twips (1/1440 inch) that a label
// sizing itself to the text takes. FitTwoLines measures through it, so tests and other
// fonts can stand in for the real one.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int widthTwips(QStringView text) const = 0;
};

} // namespace pq::wording
