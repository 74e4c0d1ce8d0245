#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pq::ui {

// The desktop's "open" of an address (a mailto: link opens the mail program). Replaceable so
// tests can see what would have been opened.
class Shell
{
public:
    virtual ~Shell();
    // Asks the desktop to open address. The result is not reported: nothing is shown on failure.
    virtual void open(const QString &address, QWidget *owner) = 0;
    // Asks the desktop to open a local file with its default application. failed is called when it
    // cannot (no application for the file's type, or its opener fails): from the event loop, since
    // the desktop's opener may run until the application it starts has closed. By default the
    // file's address goes to open() and success is assumed.
    virtual void openFile(const QString &path, QWidget *owner, std::function<void()> failed);

    static Shell &current();
    // Puts a shell in place (nullptr: the desktop's again) and returns the one it replaces.
    static Shell *install(Shell *shell);
};

void shellOpen(const QString &address, QWidget *owner = nullptr);

} // namespace pq::ui
