/*
 * Decides which printer Printer::current hands out. A printer put in place by install wins.
 * Otherwise one system printer is made on first use and deleted by an application post routine.
 */
#include "platform/printer/Printer.h"

#include "platform/printer/QtPrinter.h"

#include <QCoreApplication>

namespace pq::printer {
namespace {

// Each slot is a function-local static, so each call hands back the same pointer to read or
// overwrite.
Printer *&installed()
{
    static Printer *printer = nullptr;
    return printer;
}

QtPrinter *&systemPrinter()
{
    static QtPrinter *printer = nullptr;
    return printer;
}

} // namespace

Printer::~Printer() = default;

Printer &Printer::current()
{
    if (Printer *printer = installed())
        return *printer;
    if (!systemPrinter()) {
        systemPrinter() = new QtPrinter;
        // The printer's engine must go before the application that it talks through.
        qAddPostRoutine([] {
            delete systemPrinter();
            systemPrinter() = nullptr;
        });
    }
    return *systemPrinter();
}

Printer *Printer::install(Printer *printer)
{
    // The replaced printer is returned so that its holder can put it back later, as
    // RecordingPrinter's destructor does.
    Printer *previous = installed();
    installed() = printer;
    return previous;
}

} // namespace pq::printer
