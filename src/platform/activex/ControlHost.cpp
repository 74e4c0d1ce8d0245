/*
 * Creates a control from a registered library and embeds it in a widget. createControl finds the
 * ProgID in the registry, loads the library, asks DllGetClassObject for the class factory and has
 * it make an instance, with the host as its site. The host then parents the control's window,
 * loads any saved properties and keeps the control's extent equal to its own size. Dispatch
 * results that fail become pq::Error exceptions, control events become Qt signals unless the host
 * is closing, and focus moving into or out of the host's widgets becomes gotFocus and lostFocus.
 */
#include "platform/activex/ControlHost.h"

#include "platform/activex/ClassFactory.h"
#include "platform/activex/Control.h"
#include "platform/activex/Registry.h"
#include "platform/core/Error.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QHash>
#include <QLibrary>
#include <QtDebug>
#include <exception>

namespace pq::activex {

namespace {

// Control libraries stay loaded for the rest of the run once a control was made from them.
QLibrary &libraryAt(const QString &path)
{
    // One QLibrary per path, held in a static map and never deleted, so a second control from the
    // same path reuses the loaded library.
    static QHash<QString, QLibrary *> libraries;
    QLibrary *&library = libraries[path];
    if (!library)
        library = new QLibrary(path);
    return *library;
}

Control *createControl(const QString &progId, ControlSite *site)
{
    auto failure = [&](const QString &why) {
        return pq::Error(QStringLiteral("Cannot create the control \"%1\": %2").arg(progId, why), errors::CannotCreate);
    };
    const Registry registry(registryFolder());
    std::optional<ClassRecord> record;
    try {
        // A registry read error is thrown again as a CannotCreate error that carries the original
        // description.
        record = registry.findByProgId(progId);
    } catch (const pq::Error &e) {
        throw failure(e.description());
    }
    if (!record) {
        // The message tells a missing registry file apart from a ProgID that is simply not listed
        // in it.
        throw failure(registry.exists() ? QStringLiteral("it is not registered in %1").arg(registry.filePath())
                                        : QStringLiteral("there is no control registry at %1").arg(registry.filePath()));
    }

    const QString path = registry.libraryPath(*record);
    QLibrary &library = libraryAt(path);
    if (!library.isLoaded() && !library.load())
        throw failure(QStringLiteral("its library cannot be loaded: %1").arg(library.errorString()));
    const auto getClassObject = reinterpret_cast<GetClassObjectFn>(library.resolve("DllGetClassObject"));
    if (!getClassObject)
        throw failure(QStringLiteral("%1 is not a control library").arg(path));
    void *object = nullptr;
    // A result other than Ok and a null object both count as failure.
    if (getClassObject(record->clsid.toUtf8().constData(), ClassFactoryIid, &object) != result::Ok || !object)
        throw failure(QStringLiteral("%1 does not provide the class %2").arg(path, record->clsid));
    // The object is treated as a ClassFactory because ClassFactoryIid is the interface that was
    // asked for.
    Control *control = static_cast<ClassFactory *>(object)->createInstance(site);
    if (!control)
        throw failure(QStringLiteral("%1 failed to make it").arg(path));
    return control;
}

} // namespace

ControlHost::ControlHost(const QString &progId, QWidget *parent, const std::optional<PropertyBag> &saved)
    : QWidget(parent), m_progId(progId)
{
    m_control = createControl(progId, this);
    QWidget *window = m_control->widget();
    // The size is read before reparenting, so the host takes on the control's own size.
    const QSize designSize = window->size();
    window->setParent(this);
    window->move(0, 0);
    window->show();
    setFocusProxy(window);
    connect(qApp, &QApplication::focusChanged, this, &ControlHost::onFocusChanged);
    try {
        if (saved)
            loadProperties(*saved);
    } catch (...) {
        // A constructor that throws never runs the destructor, so the control has to be released
        // here or it would be left behind.
        m_control->release();
        throw;
    }
    resize(designSize);
    syncExtent();
}

ControlHost::~ControlHost()
{
    // Whatever the control does while it goes reaches no handler of a host half taken down.
    disconnect(qApp, nullptr, this, nullptr);
    // Set before release, so events the control raises while it is destroyed are dropped in
    // onEvent.
    m_closing = true;
    m_control->release();
}

QWidget *ControlHost::controlWidget() const
{
    return m_control->widget();
}

QVariant ControlHost::invoke(DispId id, InvokeKind kind, QVariantList &args) const
{
    QVariant value;
    const DispResult r = m_control->invoke(id, kind, args, &value);
    // A failed DispResult is thrown with its own description and code; the value is returned only
    // on success.
    if (!r.ok())
        throw pq::Error(r.description, r.code);
    return value;
}

QVariant ControlHost::get(DispId id, const QVariantList &index) const
{
    QVariantList args = index;
    return invoke(id, InvokeKind::PropertyGet, args);
}

void ControlHost::put(DispId id, const QVariant &value, const QVariantList &index)
{
    QVariantList args = index;
    // The new value goes after any index arguments, following the Control rule that the last
    // element is the value being written.
    args.append(value);
    invoke(id, InvokeKind::PropertyPut, args);
}

void ControlHost::putRef(DispId id, const QVariant &value)
{
    QVariantList args{value};
    invoke(id, InvokeKind::PropertyPutRef, args);
}

QVariant ControlHost::call(DispId id, QVariantList &args)
{
    return invoke(id, InvokeKind::Method, args);
}

QVariant ControlHost::call(DispId id, QVariantList &&args)
{
    return invoke(id, InvokeKind::Method, args);
}

QList<MemberInfo> ControlHost::members() const
{
    return m_control->members();
}

DispId ControlHost::dispIdOf(const QString &name) const
{
    // The first member whose name matches without regard to case wins; no match throws
    // NoSuchMember.
    for (const MemberInfo &m : m_control->members()) {
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return m.id;
    }
    throw pq::Error(QStringLiteral("The control \"%1\" has no member \"%2\"").arg(m_progId, name), errors::NoSuchMember);
}

void ControlHost::loadProperties(const PropertyBag &bag)
{
    const DispResult r = m_control->loadProperties(bag);
    if (!r.ok())
        throw pq::Error(r.description, r.code);
}

PropertyBag ControlHost::saveProperties()
{
    PropertyBag bag;
    const DispResult r = m_control->saveProperties(bag);
    if (!r.ok())
        throw pq::Error(r.description, r.code);
    return bag;
}

void ControlHost::setGeometryTwips(const QRect &twips)
{
    moveTwips(twips.x(), twips.y());
    resizeTwips(twips.width(), twips.height());
}

void ControlHost::setGeometryTwips(int left, int top, int width, int height)
{
    setGeometryTwips(QRect(left, top, width, height));
}

void ControlHost::moveTwips(int left, int top)
{
    move(pq::twips::toPixelsX(left), pq::twips::toPixelsY(top));
}

void ControlHost::resizeTwips(int width, int height)
{
    resize(pq::twips::toPixelsX(width), pq::twips::toPixelsY(height));
    // A hidden widget gets its resize event only when shown; the control is sized now.
    syncExtent();
}

QRect ControlHost::geometryTwips() const
{
    const QRect g = geometry();
    return QRect(int(pq::twips::fromPixelsX(g.x())), int(pq::twips::fromPixelsY(g.y())),
                 int(pq::twips::fromPixelsX(g.width())), int(pq::twips::fromPixelsY(g.height())));
}

void ControlHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncExtent();
}

void ControlHost::syncExtent()
{
    // setExtent is called only when the sizes differ, which stops the round of onExtentChanged,
    // resize, resizeEvent and syncExtent once the two sizes agree.
    if (m_control->widget()->size() != size())
        m_control->setExtent(size());
}

QFont ControlHost::ambientFont() const
{
    return font();
}

void ControlHost::onPropertyChanged(const QString &name)
{
    emit propertyChanged(name);
}

void ControlHost::onEvent(DispId id, QVariantList &args)
{
    if (m_closing)
        return;
    // A handler's failure must not unwind through the control library.
    try {
        emit eventRaised(id, args);
    } catch (const pq::Error &e) {
        qWarning().noquote() << m_progId << "event" << id << "handler failed:" << e.description();
    } catch (const std::exception &e) {
        qWarning().noquote() << m_progId << "event" << id << "handler failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << m_progId << "event" << id << "handler failed";
    }
}

void ControlHost::onExtentChanged(const QSize &size)
{
    // The same equality check ends the loop from the control's side.
    if (this->size() != size)
        resize(size);
}

bool ControlHost::holds(const QWidget *widget) const
{
    // Walks across windows too: an open drop-down list belongs to its control.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

void ControlHost::onFocusChanged(QWidget *, QWidget *now)
{
    // Focus that leaves with the whole window (now == nullptr) comes back to the same place.
    if (!now)
        return;
    const bool inside = holds(now);
    // Only the changes between inside and outside emit a signal, so focus moving between widgets
    // within the control emits nothing.
    if (inside && !m_hasFocus) {
        m_hasFocus = true;
        emit gotFocus();
    } else if (!inside && m_hasFocus) {
        m_hasFocus = false;
        emit lostFocus();
    }
}

} // namespace pq::activex
