#pragma once

#include "platform/activex/ControlSite.h"
#include "platform/activex/DispatchTypes.h"
#include "platform/activex/PropertyBag.h"

#include <QRect>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace pq::activex {

class Control;

// The container's side of one control: a widget that creates the control registered under a
// ProgID (from the registry in registryFolder()), embeds its window, gives it the ambient font,
// passes calls to it by dispatch number and turns its events and notices into signals.
// Failures of the control come back as pq::Error.
class ControlHost : public QWidget, private ControlSite
{
    Q_OBJECT

public:
    // Creates the control. `saved` holds its settings as a saved form keeps them; the control
    // loads them (an empty bag gives every default). With std::nullopt the control stays as
    // newly created, with nothing loaded. Throws pq::Error naming the ProgID when the class is
    // not registered or its library cannot be loaded.
    explicit ControlHost(const QString &progId, QWidget *parent = nullptr,
                         const std::optional<PropertyBag> &saved = PropertyBag());
    ~ControlHost() override;

    QString progId() const { return m_progId; }
    QWidget *controlWidget() const;

    QVariant get(DispId id, const QVariantList &index = {}) const;
    void put(DispId id, const QVariant &value, const QVariantList &index = {});
    void putRef(DispId id, const QVariant &value);
    // By-reference arguments come back changed in `args`.
    QVariant call(DispId id, QVariantList &args);
    QVariant call(DispId id, QVariantList &&args = {});

    QList<MemberInfo> members() const;
    // Throws pq::Error when the control has no member of that name.
    DispId dispIdOf(const QString &name) const;

    void loadProperties(const PropertyBag &bag);
    PropertyBag saveProperties();

    // Placement in twips (left, top, width, height), converted with the screen's twips per pixel.
    // The control may answer a size with its own (a combo box keeps its height).
    void setGeometryTwips(const QRect &twips);
    void setGeometryTwips(int left, int top, int width, int height);
    void moveTwips(int left, int top);
    void resizeTwips(int width, int height);
    QRect geometryTwips() const;

signals:
    // An event by number; a handler may change by-reference arguments in `args` (connect
    // directly, never queued).
    void eventRaised(pq::activex::DispId id, QVariantList &args);
    void propertyChanged(const QString &name);
    // The focus entered the control from elsewhere, or left it for another widget.
    void gotFocus();
    void lostFocus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont ambientFont() const override;
    void onPropertyChanged(const QString &name) override;
    // Final: typed hosts listen to eventRaised, so a handler's failure is always caught here.
    void onEvent(DispId id, QVariantList &args) final;
    void onExtentChanged(const QSize &size) override;

    QVariant invoke(DispId id, InvokeKind kind, QVariantList &args) const;
    void syncExtent();
    bool holds(const QWidget *widget) const;
    void onFocusChanged(QWidget *old, QWidget *now);

    QString m_progId;
    Control *m_control = nullptr;
    bool m_hasFocus = false;
    bool m_closing = false;
};

} // namespace pq::activex
