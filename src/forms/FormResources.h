#pragma once

#include "platform/ui/ImageList.h"

#include <QCursor>
#include <QString>

namespace pq::forms {

// What every working form takes from the running program. The program fills it at start-up
// (the splash the connection string, the main window the pictures and the pointer); a test
// fills it its own way, so no form needs the main window to be built, tested or reused.
struct FormResources
{
    // The connection string every data form opens; empty until start-up has built it.
    QString ConnectionString;
    // Pictures of the standard form buttons by 1-based index: 1 Add, 2 Edit, 3 Delete, 4 Print,
    // 5 Clear, 6 Close.
    pq::ui::ImageList ImageList2;
    // The pointer of buttons and links.
    QCursor pointer;

    static const FormResources &current();
    static void install(FormResources resources);
    static void setConnectionString(const QString &connectionString);
};

} // namespace pq::forms
