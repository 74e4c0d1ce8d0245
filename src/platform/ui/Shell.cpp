#include "platform/ui/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace pq::ui {
namespace {

class DesktopShell final : public Shell
{
public:
    void open(const QString &address, QWidget *) override
    {
        QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
    }

    bool openFile(const QString &path, QWidget *) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

Shell *&installed()
{
    static Shell *shell = nullptr;
    return shell;
}

} // namespace

Shell::~Shell() = default;

bool Shell::openFile(const QString &path, QWidget *owner)
{
    open(QUrl::fromLocalFile(path).toString(), owner);
    return true;
}

Shell &Shell::current()
{
    static DesktopShell desktop;
    Shell *shell = installed();
    return shell ? *shell : desktop;
}

Shell *Shell::install(Shell *shell)
{
    Shell *previous = installed();
    installed() = shell;
    return previous;
}

void shellOpen(const QString &address, QWidget *owner) { Shell::current().open(address, owner); }

} // namespace pq::ui
