/*
 * Gives every control the parts they share: each construction and destruction is reported to
 * ModuleServer, and release deletes the object. invoke is answered by the dispatch table, and
 * loading or saving properties runs the subclass's readProperties or writeProperties inside
 * resultOf, so failures come back as a DispResult. Events, property changes and sizes the control
 * chooses for itself go out through the site.
 */
#include "platform/activex/ControlBase.h"

#include "platform/activex/DispatchError.h"
#include "platform/activex/ModuleServer.h"
#include "platform/activex/PropertyBag.h"

namespace pq::activex {

ControlBase::ControlBase(ControlSite *site) : m_site(site)
{
    ModuleServer::objectCreated();
}

ControlBase::~ControlBase()
{
    ModuleServer::objectDestroyed();
}

DispResult ControlBase::invoke(DispId id, InvokeKind kind, QVariantList &args, QVariant *result)
{
    return m_table.invoke(id, kind, args, result);
}

DispResult ControlBase::loadProperties(const PropertyBag &bag)
{
    return resultOf([&] { readProperties(bag); });
}

DispResult ControlBase::saveProperties(PropertyBag &bag)
{
    return resultOf([&] { writeProperties(bag); });
}

void ControlBase::setExtent(const QSize &size)
{
    resize(size);
    layoutControl();
}

void ControlBase::release()
{
    // The control is gone after this returns; ~ControlBase then reports the destruction to
    // ModuleServer.
    delete this;
}

void ControlBase::raiseEvent(DispId id, QVariantList &args)
{
    m_site->onEvent(id, args);
}

void ControlBase::raiseEvent(DispId id)
{
    QVariantList none;
    m_site->onEvent(id, none);
}

void ControlBase::propertyChanged(const QString &name)
{
    m_site->onPropertyChanged(name);
}

void ControlBase::setOwnSize(const QSize &size)
{
    // The widget is resized first, then the site is told, so a container that matches its size to
    // the control finds the two sizes already equal.
    resize(size);
    m_site->onExtentChanged(size);
}

} // namespace pq::activex
