#pragma once

#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <functional>

class QAbstractButton;
class QIcon;
class QMdiArea;
class QWidget;

namespace pq::ui {

// Base of every form of the program. The object lives for the whole run (one per form class, see
// instance() in each form) and keeps its members; its window and controls exist only while the
// form is loaded. Loading makes the window of the design size, calls createControls() and then
// the load handler onLoad(); closing the form (its Close button, Esc, its close box, or the main
// window going) runs the unload handler onUnload() and destroys the window and controls, unless
// mayClose() keeps it open.
//
// A data form opens its connection in onLoad() and releases it in onUnload(); a failure thrown
// from onLoad() is shown by loadFailed() and the form stays open with what it has.
class ChildForm : public QObject
{
    Q_OBJECT
public:
    ~ChildForm() override;

    // Loads the form unless it is loaded, then shows it: as a sub-window of mdiArea when given
    // (scrolling where the area has no room for it whole), otherwise as a window of its own.
    void load(QMdiArea *mdiArea = nullptr);
    // Closes the form, asking nothing: the program's own closing. Nothing happens while it is not
    // loaded.
    void unload();
    // Whether the form may close now. Its close box and the main window's closing ask it first;
    // a form with typing not yet saved asks the user.
    virtual bool mayClose() { return true; }
    bool isLoaded() const { return !m_form.isNull(); }

    const QString &caption() const { return m_caption; }
    // The client area that holds the controls (design size); nullptr while unloaded.
    QWidget *form() const { return m_form; }
    // The outer window: the sub-window inside the main window, or the form's own window.
    QWidget *frame() const;

    // Outer position and size in twips (the form's Left, Top, Width and Height). While unloaded:
    // position 0, 0 and the design size.
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void move(double left, double top);
    void setIcon(const QIcon &icon);

protected:
    // width x height: the client area in twips; backColor as the forms state colours (&H...&).
    // Controls without a font of their own use the form's: MS Sans Serif 8.25 pt.
    ChildForm(const QString &caption, double width, double height, quint32 backColor = 0x8000000F);

    // Makes the controls on form and places them in twips (pq::twips::place). A failure thrown
    // here goes to the caller of load() and leaves the form unloaded, its window gone.
    virtual void createControls(QWidget *form) = 0;
    // Load handler: runs after the controls exist and before the form is shown.
    virtual void onLoad() {}
    // Unload handler: runs first when the form closes, while the controls still exist.
    virtual void onUnload() {}
    // Called with the description of a failure thrown from onLoad(); shows it with OK.
    virtual void loadFailed(const QString &description);

    // Esc presses this button (the form's cancel button); calling again moves Esc to another button.
    void setCancelButton(QAbstractButton *button);
    // Runs one step of an event handler; a failure is shown in a message box with OK.
    bool guarded(const std::function<void()> &step);

private:
    friend class FormWindow;
    void formClosing(QWidget *form);
    // The form's colour from the palette, and readable captions on it (again after a new palette).
    void applyBackColor();
    void applyColors();

    QString m_caption;
    double m_width;
    double m_height;
    quint32 m_backColor;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_frame;
    QPointer<QShortcut> m_escape;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_unloading = false;
};

} // namespace pq::ui
