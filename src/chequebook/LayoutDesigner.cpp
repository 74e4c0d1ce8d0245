/*
 * Shows and edits a cheque layout by mirroring a DesignerModel in child widgets. Every change goes
 * to the model first and then reaches the widgets through sync(), which places each item widget
 * and each sizing handle from the model's twips. An event filter on elements, bars, guides and
 * handles routes their mouse events: a left press on an element attaches the sizing handles,
 * dragging a bar or guide moves a rubber-band outline and drops it through the model, and dragging
 * a handle resizes through SizingHandles. A pqError thrown by the model is caught by report() and
 * emitted as failed(), leaving done steps in place.
 */
#include "chequebook/LayoutDesigner.h"

#include "chequebook/ChequePicture.h"
#include "chequebook/GuideLine.h"
#include "chequebook/LayoutRecord.h"
#include "chequebook/SizingHandles.h"
#include "platform/core/Error.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>

namespace pq::chequebook {
namespace {

using Item = DesignerItem;

// twips::place takes the rectangle's twip values as they stand.
void place(QWidget *widget, const TwipRect &r)
{
    twips::place(widget, r.left, r.top, r.width, r.height);
}

// Without auto-fill the palette's background colour would not be painted behind the widget.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// What stands on the cheque is printed in black on the leaf: a dark desktop changes none of it.
void onTheCheque(QWidget *widget, const QColor &background = QColor())
{
    // Both roles are set so that labels (WindowText) and line edits (Text) draw black. The default
    // QColor() is invalid, so the widget keeps its background.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
    if (background.isValid())
        setBackground(widget, background);
}

// Indexed by handle number, in placeHandles' order: 1 top middle, clockwise through 7 left middle,
// and 8 in the centre, which moves rather than sizes.
constexpr std::array<Qt::CursorShape, DesignerModel::HandleCount + 1> HandleCursors{
    Qt::SizeFDiagCursor, // the template
    Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
    Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeAllCursor,
};

// Only these four kinds reach the designer's own handlers; every other event goes on to QFrame.
bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
}

bool isPress(QEvent::Type type)
{
    // The second press of a double click arrives as a double click.
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

} // namespace

// The background comes from an OLE colour value through colorFromOle.
LayoutDesigner::LayoutDesigner(SizingHandles &handles, QWidget *parent)
    : QFrame(parent)
    , m_handles(handles)
{
    setBackground(this, ui::colorFromOle(0x8000000F));
    // Disabled, the area only stops reacting; it keeps its look.
    QPalette look = palette();
    // Copies every colour role of the Active group into the Disabled group.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        look.setColor(QPalette::Disabled, r, look.color(QPalette::Active, r));
    }
    setPalette(look);
    createWidgets();
    // Places every widget at its design place. The readout stays empty until the first refresh.
    sync();
}

// m_outline is made only on the first drag, so it may still be null here, and deleting null does
// nothing.
LayoutDesigner::~LayoutDesigner()
{
    // The drag outline belongs to the window, which outlives the designer.
    delete m_outline;
}

// The label is parented to the designer, so Qt deletes it with it.
QLabel *LayoutDesigner::addLabel(DesignerItem item, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addWidget(item, label, name);
    return label;
}

QLineEdit *LayoutDesigner::addTextBox(DesignerItem item, const char *name, const QString &text, const QString &readName)
{
    auto *box = new QLineEdit(text, this);
    addWidget(item, box, name);
    // A screen reader names the box for its item, not for the bar or element that stands beside it.
    box->setAccessibleName(readName);
    return box;
}

// m_widgets lets sync() find a widget by item, and m_itemOf lets eventFilter() find an item by
// widget. sync() places m_widgets[i] for every item, so each item needs a widget before the first
// sync; createWidgets registers all 23.
void LayoutDesigner::addWidget(DesignerItem item, QWidget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    m_widgets[size_t(item)] = widget;
    m_itemOf.insert(widget, item);
}

void LayoutDesigner::createWidgets()
{
    // Created bottom to top: the picture lies behind everything else.
    addWidget(Item::Picture, new ChequePicture(this), "imgCheque");

    // The same font serves the companions, the currency sign and the readout.
    const QFont plain = ui::formFont("MS Sans Serif", 8.25);
    // The companions get no event filter, so clicking them selects nothing.
    for (auto [item, name, caption] : {std::tuple{Item::PayPre, "lblPayPre", "Pay"},
                                       std::tuple{Item::RupeesPre, "lblRupeesPre", "Currency"},
                                       std::tuple{Item::Issue, "lblIssue", "Issue"}}) {
        QLabel *companion = addLabel(item, name, QLatin1String(caption));
        companion->setFont(plain);
        onTheCheque(companion);
    }
    // Hidden items are still placed by sync(), so showing one later puts it where the model says.
    widget(Item::Issue)->hide();
    QLineEdit *currSign = addTextBox(Item::CurrSign, "txtCurrSign", QString(), QStringLiteral("Currency Sign"));
    currSign->setAlignment(Qt::AlignRight);
    currSign->setFont(plain);
    onTheCheque(currSign);
    currSign->hide();

    const QFont bold = ui::formFont("MS Sans Serif", 8.25, true);
    const QColor lightGrey = ui::colorFromOle(0x00E0E0E0);
    // The captions are sample text. The event filter makes each label selectable with a left
    // press.
    const std::array<std::tuple<Item, const char *, const char *>, 10> labels{{
        {Item::Payes, "lblPayes", "A/c Payee"},
        {Item::Date, "lblDate", "20/10/1981"},
        {Item::Pay1, "lblPay1", "PAY LINE 1"},
        {Item::Pay2, "lblPay2", "PAY LINE 2"},
        {Item::Barrer, "lblBarrer", "Bearer"},
        {Item::Rupees1, "lblRupees1", "AMOUNT IN WORDS LINE 1"},
        {Item::Rupees2, "lblRupees2", "AMOUNT IN WORDS LINE 2"},
        {Item::Amount, "lblAmount", "0.00"},
        {Item::NonNegotiable, "lblNonNegotiable", "Non-Negotiable"},
        {Item::NotOver, "lblNotOver", "Not over than 0.00"},
    }};
    for (auto [item, name, caption] : labels) {
        QLabel *label = addLabel(item, name, QLatin1String(caption));
        label->setFont(bold);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        onTheCheque(label, lightGrey);
        label->installEventFilter(this);
    }
    // Payes replaces the bold font from the loop with its own formFont call. Barrer keeps bold but
    // struck out. The cast is valid because the loop made both as QLabels.
    widget(Item::Payes)->setFont(ui::formFont("MS Sans Serif", 8.25, true, true));
    QFont struck = bold;
    struck.setStrikeOut(true);
    widget(Item::Barrer)->setFont(struck);
    for (Item centred : {Item::Payes, Item::Barrer})
        static_cast<QLabel *>(widget(centred))->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // For and Signature are editable boxes. Each text change goes to fitText through report(), so
    // an error from setWidth is emitted as failed() instead of leaving the signal handler. The
    // init-capture copies item because a structured binding cannot be captured directly.
    for (auto [item, name, text] : {std::tuple{Item::For, "txtFor", "For"},
                                    std::tuple{Item::Signature, "txtSignature", "Signature"}}) {
        QLineEdit *box = addTextBox(item, name, QLatin1String(text), QLatin1String(text));
        box->setFont(bold);
        box->setCursor(Qt::PointingHandCursor);
        onTheCheque(box, Qt::white);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, item = item] { report([this, item] { fitText(item); }); });
    }
    // The account number box gets no event filter and no fitting, and it starts hidden.
    QLineEdit *accountNo = addTextBox(Item::AccountNo, "txtAccountNo", QStringLiteral("Account No"),
                                       QStringLiteral("Account No"));
    accountNo->setFont(bold);
    setBackground(accountNo, ui::colorFromOle(0x8000000F));
    accountNo->hide();

    // sync() fills this label from the model's readout.
    QLabel *readout = addLabel(Item::Readout, "lblMessage", QString());
    readout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    readout->setFont(plain);

    // The bars' cursors show the axis each bar moves along. The event filter makes them draggable.
    for (auto [item, name, cursor] : {std::tuple{Item::RightBar, "lblChequeWidth", Qt::SizeHorCursor},
                                      std::tuple{Item::BottomBar, "lblChequeHeight", Qt::SizeVerCursor}}) {
        QLabel *bar = addLabel(item, name, QStringLiteral("    1"));
        // Its caption, black on black, is not to be seen.
        onTheCheque(bar, Qt::black);
        bar->setCursor(cursor);
        bar->installEventFilter(this);
    }
    // Guide lines are dragged like the bars and go through the same handler.
    for (auto [item, name, orientation] : {std::tuple{Item::VerticalGuide, "topLine", Qt::Vertical},
                                           std::tuple{Item::HorizontalGuide, "LeftLine", Qt::Horizontal}}) {
        auto *guide = new GuideLine(orientation, this);
        addWidget(item, guide, name);
        guide->installEventFilter(this);
    }

    // The template of the sizing handles: never shown.
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("handle0"));
    handle->hide();
    // Index 0 of m_handleWidgets matches the model's handle 0, so handle widget i always stands
    // for model handle i.
    m_handleWidgets.push_back(handle);
}

// Returns nullptr for an index outside the created handle widgets.
QWidget *LayoutDesigner::handleWidget(int index) const
{
    return index >= 0 && size_t(index) < m_handleWidgets.size() ? m_handleWidgets[size_t(index)] : nullptr;
}

// Each accessor casts to the type that createWidgets made for that item.
QLabel *LayoutDesigner::dateLabel() const
{
    return static_cast<QLabel *>(widget(Item::Date));
}

QLineEdit *LayoutDesigner::forBox() const
{
    return static_cast<QLineEdit *>(widget(Item::For));
}

QLineEdit *LayoutDesigner::signatureBox() const
{
    return static_cast<QLineEdit *>(widget(Item::Signature));
}

QLineEdit *LayoutDesigner::accountNoBox() const
{
    return static_cast<QLineEdit *>(widget(Item::AccountNo));
}

// The model loads at most HandleCount + 1 handles, so index stays within HandleCursors. A widget
// made here stays hidden until sync() sets its visibility.
void LayoutDesigner::ensureHandleWidgets()
{
    // New members copy the template: size, highlight colour, no border.
    while (int(m_handleWidgets.size()) < m_model.loadedHandles()) {
        const int index = int(m_handleWidgets.size());
        auto *handle = new QWidget(this);
        handle->setObjectName(QStringLiteral("handle%1").arg(index));
        setBackground(handle, ui::colorFromOle(0x8000000D));
        handle->setCursor(HandleCursors[size_t(index)]);
        handle->installEventFilter(this);
        m_handleWidgets.push_back(handle);
    }
}

// The only path from model to widgets: it must follow every model change, including a change that
// threw part-way.
void LayoutDesigner::sync()
{
    for (int i = 0; i < DesignerItemCount; ++i)
        place(m_widgets[size_t(i)], m_model.rect(Item(i)));
    static_cast<QLabel *>(widget(Item::Readout))->setText(m_model.readout());

    ensureHandleWidgets();
    // A shown handle is raised so that it stays above the item widgets.
    for (int i = 0; i < m_model.loadedHandles(); ++i) {
        QWidget *handle = m_handleWidgets[size_t(i)];
        place(handle, m_model.handle(i));
        handle->setVisible(m_model.isHandleVisible(i));
        if (m_model.isHandleVisible(i))
            handle->raise();
    }
}

// Only pqError is caught; any other exception passes on. Model changes made before the throw stay.
void LayoutDesigner::report(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Error &e) {
        emit failed(e.description());
    }
}

// sync() runs even when the refresh throws, so the steps done before the failing one are shown.
void LayoutDesigner::refreshCheque()
{
    report([this] { m_model.refreshCheque(); });
    sync();
}

// Asks the style what width the box needs for its text, converts that to twips and only ever grows
// the model's width. For a text 40 pixels wide, the contents are 45 pixels before the style adds
// its frame.
void LayoutDesigner::fitText(DesignerItem item)
{
    // A text longer than its box widens the box, so that it shows whole, as it prints.
    auto *box = static_cast<QLineEdit *>(widget(item));
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    // The box's own margins and the caret, as it measures itself.
    constexpr int Margins = 2 * 2 + 1;
    const QSize text(box->fontMetrics().horizontalAdvance(box->text()) + Margins, box->height());
    const int pixels = box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, box).width();
    const float needed = float(twips::fromPixelsX(pixels));
    if (needed <= m_model.rect(item).width)
        return;
    m_model.setWidth(item, needed);
    sync();
}

void LayoutDesigner::clearLayout()
{
    LayoutRecord::clear(m_model);
    sync();
}

void LayoutDesigner::loadLayout(const db::Recordset &row)
{
    // The scope guard runs sync() on the way out even when load throws, so the widgets show
    // whatever was loaded before the failure. The exception still reaches the caller.
    const auto shown = qScopeGuard([this] { sync(); });
    LayoutRecord::load(row, m_model);
}

// Reads only the model, so it stores what sync() last showed.
void LayoutDesigner::storeLayout(db::Recordset &row) const
{
    LayoutRecord::store(m_model, row);
}

void LayoutDesigner::startGuidesAtEdges()
{
    // This lasts until the next refresh, which any handle press or drop brings.
    m_model.startGuidesAtEdges();
    sync();
}

// Ends whatever drag is under way. A bar or guide drag just loses its outline. A handle drag puts
// the element back at the place recorded on the press, then re-places the handles and refreshes.
// m_held is copied out because reset() destroys the pair.
void LayoutDesigner::cancelDrag()
{
    if (m_dragged) {
        m_dragged.reset();
        if (m_outline)
            m_outline->hide();
    }
    if (m_held) {
        const DesignerItem element = m_held->first;
        const TwipRect place = m_held->second;
        m_held.reset();
        report([&] { m_model.move(element, place); });
        m_model.placeHandles(element);
        refreshCheque();
    }
}

void LayoutDesigner::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Once disabled, eventFilter ignores the widgets' mouse events, so a drag would never see its
    // release; ending it here keeps it from staying open.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelDrag();
}

// Handles are found by pointer in m_handleWidgets, because they are not in m_itemOf. Returning
// true swallows the event; returning false lets the widget have it.
bool LayoutDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (!isMouseEvent(event->type()) || !watched->isWidgetType())
        return QFrame::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isEnabled())
        return false;

    const auto handle = std::find(m_handleWidgets.begin(), m_handleWidgets.end(), widget);
    if (handle != m_handleWidgets.end())
        return handleEvent(int(handle - m_handleWidgets.begin()), event);
    const auto item = m_itemOf.constFind(widget);
    if (item == m_itemOf.cend())
        return false;
    if (DesignerModel::isElement(*item))
        return elementPressed(*item, event);
    if (DesignerModel::isBarOrGuide(*item))
        return barOrGuideEvent(*item, widget, event);
    return false;
}

// Also taken by the second press of a double click. SizingHandles decides where the handles stand;
// sync() then shows them.
bool LayoutDesigner::elementPressed(DesignerItem element, QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (isPress(event->type()) && mouse->button() == Qt::LeftButton) {
        m_handles.attach(m_model, element);
        sync();
    }
    return false; // a text box still places its caret
}

// Every mouse event is swallowed, so bars and guides never react themselves. A press starts a drag
// only if none is under way, whatever the button. The drop waits until no button is still held, so
// releasing one of two buttons keeps the drag going.
bool LayoutDesigner::barOrGuideEvent(DesignerItem item, QWidget *widget, QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (isPress(event->type())) {
        if (!m_dragged)
            beginDrag(item, widget, mouse->position());
    } else if (m_dragged && event->type() == QEvent::MouseMove) {
        dragTo(mouse->globalPosition());
    } else if (m_dragged && event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
        finishDrag(mouse->globalPosition());
    }
    return true;
}

// The pointer stays in the handle's own pixels. On a press, m_held records the element's place for
// cancelDrag. A move only syncs, so the companions lag until the release.
bool LayoutDesigner::handleEvent(int index, QEvent *event)
{
    const QPointF at = static_cast<QMouseEvent *>(event)->position();
    if (isPress(event->type())) {
        if (const auto element = m_handles.currentElement())
            m_held.emplace(*element, m_model.rect(*element));
        m_handles.setGrab(float(at.x()), float(at.y()));
        refreshCheque();
    } else if (event->type() == QEvent::MouseMove) {
        m_handles.resizeByHandle(m_model, index, static_cast<QMouseEvent *>(event)->buttons(), float(at.x()),
                                 float(at.y()));
        sync();
    } else {
        // The companions catch up with the element.
        m_held.reset();
        refreshCheque();
    }
    return true;
}

// The grab offset is kept in twips for the model's drop and in pixels for the outline.
void LayoutDesigner::beginDrag(DesignerItem item, QWidget *widget, const QPointF &pointer)
{
    m_dragged = item;
    m_dragX = float(pointer.x() * twips::perPixelX());
    m_dragY = float(pointer.y() * twips::perPixelY());
    m_grabPixels = pointer.toPoint();

    // The item's outline follows the pointer while it is dragged.
    if (!m_outline) {
        // The outline is a child of the window, so it can follow the pointer beyond the designer.
        // Being transparent to the mouse, it never takes the pointer's events.
        m_outline = new QRubberBand(QRubberBand::Rectangle, window());
        m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_outline->resize(widget->size());
    // The outline starts exactly over the widget: its top-left is the pointer minus the grab
    // offset.
    dragTo(widget->mapToGlobal(pointer));
    m_outline->show();
    m_outline->raise();
}

void LayoutDesigner::dragTo(const QPointF &global)
{
    // The grabbed point stays under the pointer.
    if (m_outline)
        m_outline->move(m_outline->parentWidget()->mapFromGlobal(global).toPoint() - m_grabPixels);
}

void LayoutDesigner::finishDrag(const QPointF &global)
{
    const DesignerItem source = *m_dragged;
    m_dragged.reset();
    // The outline is hidden before childAt, so only the controls beneath it can be hit.
    if (m_outline)
        m_outline->hide();

    // The control under the pointer takes the drop: one of the designer's own, or the area itself.
    QWidget *top = window();
    QWidget *hit = top->childAt(top->mapFromGlobal(global).toPoint());
    QWidget *child = hit;
    // Climbs to the designer itself or to one of its direct children. It ends at null when nothing
    // was hit or the hit lies outside the designer.
    while (child && child != this && child->parentWidget() != this)
        child = child->parentWidget();
    // Nothing changes and nothing is synced.
    if (!child)
        return; // outside the designer area
    std::optional<DesignerItem> target;
    if (child != this) {
        const auto item = m_itemOf.constFind(child);
        if (item == m_itemOf.cend())
            return; // a sizing handle
        target = *item;
    }
    // The model sets the source's left to this x minus the grab offset, both in twips. For a bar
    // grabbed 3 pixels in and dropped at pixel 200 of the area, that is 200 minus 3 pixels' worth
    // of twips. A target that refuses the drop, such as the readout or a companion, leaves the
    // model as it was.
    const QPointF local = child->mapFromGlobal(global);
    report([&] {
        m_model.drop(source, target, float(local.x() * twips::perPixelX()), float(local.y() * twips::perPixelY()),
                     m_dragX, m_dragY);
    });
    sync();
}

} // namespace pq::chequebook
