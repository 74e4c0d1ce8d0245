#pragma once

#include "platform/activex/DispatchTypes.h"

#include <QFont>
#include <QSize>
#include <QVariantList>

namespace pq::activex {

// What a control may ask of the container that holds it. Implemented by the program.
class ControlSite
{
public:
    // The font the container gives its controls unless their saved settings name another.
    virtual QFont ambientFont() const = 0;
    // The control's saved settings are out of date; `name` is empty when no property is named.
    virtual void onPropertyChanged(const QString &name) = 0;
    // An event by number. The container may change by-reference arguments in place; the control
    // reads them back when this returns.
    virtual void onEvent(DispId id, QVariantList &args) = 0;
    // The control changed its own size (in pixels); the container's placement follows it.
    virtual void onExtentChanged(const QSize &size) = 0;

protected:
    ~ControlSite() = default;
};

} // namespace pq::activex
