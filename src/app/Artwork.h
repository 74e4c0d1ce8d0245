#pragma once

#include <QCursor>
#include <QIcon>
#include <QString>

namespace pq::app {

// The program's own pictures, compiled in (resources/).
class Artwork
{
public:
    // Resource path of a picture by its file name without extension ("add", "splash", ...).
    static QString path(const char *name);
    static QIcon picture(const char *name) { return QIcon(path(name)); }
    // The main window's icon, which every child form also carries.
    static QIcon appIcon() { return picture("app-icon"); }
    // The custom mouse pointer of buttons and links: a pointing hand.
    static QCursor pointer();
};

} // namespace pq::app
