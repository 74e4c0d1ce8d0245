#pragma once

#include "platform/ui/GraphicalButton.h"
#include "platform/ui/ImageList.h"

#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QSettings;

namespace pq::ui {
class ChildForm;
}

namespace pq::app {

// Toolbar buttons whose forms are plugged in by the program (see setToolbarForm).
enum class ToolbarForm { ChequeBook, Currency, Payment, Import };

// The main window: a multiple-document window whose toolbar opens the working forms. One object
// for the whole run; its window exists from show() until it closes, which ends the program.
class MDIForm1 : public QObject
{
    Q_OBJECT
public:
    static MDIForm1 &instance();

    // Loads the window if needed (its load handler gives cmdBankMaster the window's icon) and
    // shows it maximised. The main window does not open the database.
    void show();
    // Closes the window as its close box and Exit do: every open child form closes (each runs its
    // own unload handler; one with an entry being typed asks first), then the program ends. A form
    // kept open keeps the program running.
    void unload();
    bool isLoaded() const { return !m_window.isNull(); }

    QMainWindow *window() const { return m_window; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The inner client area below the toolbar, in twips (0 while unloaded).
    double scaleWidth() const;
    double scaleHeight() const;

    QIcon icon() const;
    // Pictures of the standard form buttons by 1-based index: 1 Add, 2 Edit, 3 Delete, 4 Print,
    // 5 Clear, 6 Close. Available whether or not the window is loaded.
    const pq::ui::ImageList &ImageList2() const { return m_imageList2; }

    // The form a toolbar button opens through CenterChild; a button without one does nothing.
    void setToolbarForm(ToolbarForm button, std::function<pq::ui::ChildForm &()> form);

    // Where the window keeps its size and place and each form its last tab between runs; without
    // it (tests) nothing is kept and the window opens maximised.
    void setSettings(std::unique_ptr<QSettings> settings);
    // Called by CenterChild when a form has just been loaded: its tabs open on the last one shown.
    void formLoaded(pq::ui::ChildForm &form);

    // The toolbar and its buttons while the window is loaded.
    QPointer<QWidget> Toolbar1;
    QPointer<pq::ui::GraphicalButton> cmdBankMaster;
    QPointer<pq::ui::GraphicalButton> cmdCurrency;
    QPointer<pq::ui::GraphicalButton> cmdPayment;
    QPointer<pq::ui::GraphicalButton> Command1;
    QPointer<pq::ui::GraphicalButton> cmdAbout;
    QPointer<pq::ui::GraphicalButton> cmdExit;
    // Back Up Now, also on Ctrl+B.
    QPointer<pq::ui::GraphicalButton> cmdBackup;

private:
    friend class MainWindow;
    MDIForm1();
    ~MDIForm1() override;
    void createControls();
    void openToolbarForm(ToolbarForm button);
    // False when a form stays open.
    bool windowClosing();

    pq::ui::ImageList m_imageList2;
    std::unique_ptr<QSettings> m_settings;
    std::array<std::function<pq::ui::ChildForm &()>, 4> m_toolbarForms;
    QPointer<QMainWindow> m_window;
    QPointer<QMdiArea> m_mdiArea;
};

} // namespace pq::app
