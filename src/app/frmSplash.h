#pragma once

#include "platform/ui/SingleInstance.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace pq::app {

// The start-up form: refuses a second running copy, then after Timer1's first tick builds the
// connection string and hands over to the main window.
class frmSplash final : public QObject
{
    Q_OBJECT
public:
    static frmSplash &instance();

    // Load: false when another copy of the program runs (nothing is shown, nothing said); the
    // program then ends. Otherwise the splash is shown centred on the screen and Timer1 runs.
    bool start();
    // Timer1's tick: builds ConnectionString from the data folder (the program's own when it can
    // be written, else the user's, where a missing database is created with the currency list),
    // shows the main window and unloads the splash. A failure is shown with OK; the splash stays and the next tick retries.
    void timer1Tick();
    void unload();
    bool isLoaded() const { return !window.isNull(); }

    // The program's folder, which decides the data folder: the program's own unless set (tests).
    void setProgramDir(const QString &dir) { m_programDir = dir; }

    // The window and its controls while loaded.
    QPointer<QFrame> window;
    QPointer<QTimer> Timer1;
    QPointer<QGroupBox> Frame1;
    QPointer<QLabel> Image1;
    QPointer<QLabel> lblProductName;
    QPointer<QLabel> lblVersion;
    QPointer<QLabel> lblCompany;

private:
    frmSplash();
    void createControls();

    pq::ui::SingleInstance m_guard;
    std::optional<QString> m_programDir;
    bool m_inTick = false;
};

} // namespace pq::app
