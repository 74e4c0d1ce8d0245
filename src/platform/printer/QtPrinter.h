#pragma once

#include "platform/printer/BufferedPrinter.h"

#include <QPainter>

namespace pq::printer {

// Prints through Qt Print Support: on a printer of the system's print service (CUPS) or into a PDF
// file, positions counted from the paper's corner on both.
class QtPrinter final : public BufferedPrinter
{
public:
    QtPrinter();
    ~QtPrinter() override;

protected:
    void sendPage(const PrintedPage &page) override;
    void finishDocument() override;
    void cancelDocument() noexcept override;

private:
    void startDocument();

    QPainter m_painter;
};

} // namespace pq::printer
