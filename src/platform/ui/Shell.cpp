#include "platform/ui/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

    // Through xdg-open rather than QDesktopServices, which reports only that the opener started:
    // its exit status (3 when no application handles the type) is the one sign of failure. The
    // opener may wait for the application to close, so it is watched from the event loop.
    void openFile(const QString &path, QWidget *, std::function<void()> failed) override
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            QTimer::singleShot(0, qApp, std::move(failed));
            return;
        }
        auto *process = new QProcess(qApp);
        process->setProgram(opener);
        process->setArguments({path});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 failed();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // a crash or a lost pipe ends in finished() as well
            process->deleteLater();
            failed();
        });
        process->start();
    }
};

Shell *&installed()
{
    static Shell *shell = nullptr;
    return shell;
}

} // namespace

Shell::~Shell() = default;

void Shell::openFile(const QString &path, QWidget *owner, std::function<void()>)
{
    open(QUrl::fromLocalFile(path).toString(), owner);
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
