#include "app/UsageHelp.h"

#include "app/Artwork.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>

namespace pq::app {

QString UsageHelp::text()
{
    Artwork::path("app-icon"); // the resources are ready
    QFile file(QStringLiteral(":/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype start = readme.indexOf(QLatin1String("\n## Using it"));
    if (start < 0)
        return readme;
    const qsizetype end = readme.indexOf(QLatin1String("\n## "), start + 1);
    return readme.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

void UsageHelp::show(QWidget *parent, const QRect &room)
{
    // What a desktop's title bar takes above a window.
    constexpr int TitleRoom = 40;
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser(parent);
        window->setWindowFlags(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Scrivel Help"));
        window->setAccessibleName(window->windowTitle());
        window->setOpenExternalLinks(true);
        window->setMarkdown(text());
        // Over the middle of the forms' area, clear of the toolbar, with room for its title bar.
        window->resize(window->fontMetrics().averageCharWidth() * 90, window->fontMetrics().height() * 36);
        const QRect inside = room.adjusted(0, TitleRoom, 0, 0);
        if (inside.isValid()) {
            QRect place(QPoint(0, 0), window->size().boundedTo(inside.size()));
            place.moveCenter(inside.center());
            window->setGeometry(place);
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace pq::app
