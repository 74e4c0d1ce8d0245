#pragma once

#include "platform/ui/Shell.h"

#include <QStringList>

namespace pq::ui {

// A shell for tests: records every address it is asked to open and opens nothing.
class RecordingShell final : public Shell
{
public:
    RecordingShell() : m_replaced(Shell::install(this)) {}
    ~RecordingShell() override { Shell::install(m_replaced); }

    void open(const QString &address, QWidget *) override { m_opened << address; }
    const QStringList &opened() const { return m_opened; }

private:
    Shell *m_replaced;
    QStringList m_opened;
};

} // namespace pq::ui
