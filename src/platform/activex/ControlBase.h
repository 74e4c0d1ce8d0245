#pragma once

#include "platform/activex/Control.h"
#include "platform/activex/ControlSite.h"
#include "platform/activex/DispatchTable.h"

#include <QWidget>

namespace pq::activex {

// The common half of every control in a control library: the control's own window, its
// dispatch table, its site, and the conversion of failures into DispResults at the library edge.
class ControlBase : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit ControlBase(ControlSite *site);
    ~ControlBase() override;

    QWidget *widget() override { return this; }
    QList<MemberInfo> members() const override { return m_table.members(); }
    DispResult invoke(DispId id, InvokeKind kind, QVariantList &args, QVariant *result) override;
    DispResult loadProperties(const PropertyBag &bag) override;
    DispResult saveProperties(PropertyBag &bag) override;
    void setExtent(const QSize &size) override;
    void release() override;

protected:
    DispatchTable &table() { return m_table; }
    ControlSite *site() const { return m_site; }

    virtual void readProperties(const PropertyBag &bag) = 0;
    virtual void writeProperties(PropertyBag &bag) = 0;
    // The control's answer to being resized by its container.
    virtual void layoutControl() = 0;

    void raiseEvent(DispId id, QVariantList &args);
    void raiseEvent(DispId id);
    void propertyChanged(const QString &name = QString());
    // The control sets its own size; the container is told so that its placement follows.
    void setOwnSize(const QSize &size);

private:
    ControlSite *m_site;
    DispatchTable m_table;
};

} // namespace pq::activex
