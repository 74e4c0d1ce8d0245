#pragma once

#include "platform/ui/ChildForm.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/GraphicalButton.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

namespace pq::app {

// The About box: the product, the maker's address, and a mail link to the maker.
class frmAbout final : public pq::ui::ChildForm
{
    Q_OBJECT
public:
    static frmAbout &instance();

    // Controls while the form is loaded.
    QPointer<QLabel> Picture1;
    QPointer<QLabel> Label1;
    QPointer<QFrame> Line1;
    QPointer<QLabel> Label2;
    QPointer<QLabel> Label3;
    QPointer<pq::ui::ClickableLabel> Label4;
    QPointer<QLabel> Label5;
    QPointer<pq::ui::GraphicalButton> cmdClose;

protected:
    void createControls(QWidget *form) override;
    void onLoad() override;

private:
    frmAbout();
    void mailToMaker();
};

} // namespace pq::app
