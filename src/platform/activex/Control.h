#pragma once

#include "platform/activex/DispatchTypes.h"

#include <QSize>
#include <QVariantList>

class QWidget;

namespace pq::activex {

class PropertyBag;

// A control as the program sees it once a control library has created it. Calls never throw:
// failures come back as a DispResult.
class Control
{
public:
    // The control's window, which the container embeds.
    virtual QWidget *widget() = 0;
    virtual QList<MemberInfo> members() const = 0;
    // For a property write, the new value is the last element of `args`; by-reference arguments
    // of a method are updated in `args`.
    virtual DispResult invoke(DispId id, InvokeKind kind, QVariantList &args, QVariant *result) = 0;
    virtual DispResult loadProperties(const PropertyBag &bag) = 0;
    virtual DispResult saveProperties(PropertyBag &bag) = 0;
    // The container has sized the control (pixels).
    virtual void setExtent(const QSize &size) = 0;
    // Destroys the control; the pointer is invalid afterwards.
    virtual void release() = 0;

protected:
    ~Control() = default;
};

} // namespace pq::activex
