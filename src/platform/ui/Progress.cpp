#include "platform/ui/Progress.h"

#include "platform/ui/Dialogs.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>

namespace pq::ui {
namespace {

// Work that ends sooner shows nothing.
constexpr int ShowAfterMs = 500;
// Between two looks at the window system's events: each costs a repaint and a round of events.
constexpr qint64 UpdateEveryMs = 50;

class DialogProgress final : public Progress
{
public:
    DialogProgress(const ProgressRequest &request, QWidget *owner) : m_dialog(new QProgressDialog(owner))
    {
        m_dialog->setObjectName(QStringLiteral("progress"));
        m_dialog->setWindowTitle(applicationTitle());
        m_dialog->setLabelText(request.label);
        auto *bar = new QProgressBar(m_dialog);
        bar->setFormat(QStringLiteral("%v of %m"));
        m_dialog->setBar(bar);
        // The dialog lives as long as the work: it neither hides nor forgets a Cancel at the end.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        m_dialog->setMinimumDuration(ShowAfterMs);
        m_dialog->setRange(0, request.total);
        m_dialog->setValue(0);
        m_sinceUpdate.start();
    }

    ~DialogProgress() override { delete m_dialog.data(); }

    bool advance(int done) override
    {
        if (!m_dialog)
            return false;
        if (m_sinceUpdate.elapsed() >= UpdateEveryMs || done >= m_dialog->maximum()) {
            // A modal progress dialog handles the events (a click on Cancel) in setValue once shown.
            m_dialog->setValue(done);
            m_sinceUpdate.restart();
        }
        return !m_dialog->wasCanceled();
    }

private:
    // The owner may take the dialog with it.
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
};

} // namespace

Progress::~Progress() = default;

std::unique_ptr<Progress> progressDialog(const ProgressRequest &request, QWidget *owner)
{
    return std::make_unique<DialogProgress>(request, owner);
}

} // namespace pq::ui
