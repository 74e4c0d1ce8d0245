#pragma once

#include "platform/activex/ClassFactory.h"
#include "platform/activex/Registry.h"

#include <QList>

namespace pq::activex {

// The work behind the four entry points of a control library. Each library keeps one instance
// (this code is linked into each library on its own, so the counts are per library).
class ModuleServer
{
public:
    using Creator = Control *(*)(ControlSite *site);
    struct Class
    {
        ClassRecord record; // `library` is filled in with the library's own path
        Creator create = nullptr;
    };

    explicit ModuleServer(QList<Class> classes);
    ModuleServer(const ModuleServer &) = delete;
    ModuleServer &operator=(const ModuleServer &) = delete;

    int registerServer(const char *registryFolder) const;
    int unregisterServer(const char *registryFolder) const;
    int getClassObject(const char *clsid, const char *iid, void **object);
    int canUnloadNow() const;

    // Live controls of this library; ControlBase counts itself in and out.
    static void objectCreated();
    static void objectDestroyed();

private:
    class Factory;
    QString libraryPath() const;

    QList<Class> m_classes;
    QList<Factory *> m_factories;
};

} // namespace pq::activex

// Defines the four exported entry points of a control library over the ModuleServer that the
// expression `server` gives (e.g. a function returning a function-local static).
#define PQ_CONTROL_LIBRARY_ENTRY_POINTS(server)                                                                 \
    extern "C" {                                                                                                \
    Q_DECL_EXPORT int DllRegisterServer(const char *registryFolder) { return (server).registerServer(registryFolder); } \
    Q_DECL_EXPORT int DllUnregisterServer(const char *registryFolder)                                           \
    {                                                                                                           \
        return (server).unregisterServer(registryFolder);                                                       \
    }                                                                                                           \
    Q_DECL_EXPORT int DllGetClassObject(const char *clsid, const char *iid, void **object)                      \
    {                                                                                                           \
        return (server).getClassObject(clsid, iid, object);                                                     \
    }                                                                                                           \
    Q_DECL_EXPORT int DllCanUnloadNow() { return (server).canUnloadNow(); }                                     \
    }
