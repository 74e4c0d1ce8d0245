#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace pq::ui {

// What long work shows while it runs.
struct ProgressRequest
{
    QString label; // what is being done: "Printing cheques"
    int total = 0; // how many items the work has
};

// The progress of one piece of long work, as the clerk sees it: done of total, and a Cancel
// button. The work reports between its items and stops at the first false; it ends (and the
// progress goes away) when the reporter is destroyed.
class Progress
{
public:
    virtual ~Progress();

    // done items of the total are finished. False once the clerk has asked to stop.
    virtual bool advance(int done) = 0;
};

// A QProgressDialog: shown only when the work takes longer than about half a second, modal to
// owner's window (to the whole program without one). Events are handled at most every 50 ms, so
// the work's own pace hardly changes.
std::unique_ptr<Progress> progressDialog(const ProgressRequest &request, QWidget *owner);

} // namespace pq::ui
