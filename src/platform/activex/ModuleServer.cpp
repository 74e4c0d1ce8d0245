/*
 * Carries out the four entry points of a control library: registering writes each class's record
 * into a folder's registry, with the library's own path filled in. Unregistering removes the
 * classes by class id. getClassObject hands out the factory of the class whose id matches.
 * canUnloadNow reports whether anything still holds the library. The factories are made once in
 * the constructor, in the same order as the classes. Two atomic counters are shared by all the
 * code of this library: factory locks and the controls' objectCreated()/objectDestroyed() calls
 * feed them, and canUnloadNow reads them.
 */
#include "platform/activex/ModuleServer.h"

#include "platform/activex/Control.h"
#include "platform/core/Error.h"

#include <QFileInfo>
#include <QtDebug>
#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace pq::activex {

namespace {
// Controls counted in and not yet out, and lockServer(true) calls not yet undone by
// lockServer(false).
std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};
} // namespace

class ModuleServer::Factory final : public ClassFactory
{
public:
    explicit Factory(Creator create) : m_create(create) {}
    Control *createInstance(ControlSite *site) override
    {
        // A control needs a site. A null site, or any exception from the creator, gives the caller
        // nullptr rather than an exception.
        if (!site)
            return nullptr;
        try {
            return m_create(site);
        } catch (...) {
            return nullptr;
        }
    }
    // Each lock must be matched by an unlock; until it is, canUnloadNow keeps answering False.
    void lockServer(bool lock) override { serverLocks += lock ? 1 : -1; }

private:
    Creator m_create;
};

ModuleServer::ModuleServer(QList<Class> classes) : m_classes(std::move(classes))
{
    // Factory i serves class i, which getClassObject relies on when it finds a class by index. The
    // factories are never deleted.
    for (const Class &c : m_classes)
        m_factories.append(new Factory(c.create)); // live as long as the library
}

void ModuleServer::objectCreated() { ++liveObjects; }
void ModuleServer::objectDestroyed() { --liveObjects; }

QString ModuleServer::libraryPath() const
{
    // The server object lives in the library's own memory, so its address names the library file.
    Dl_info info{};
    // dladdr gives 0 when the address lies in no loaded object; then there is no path to register.
    if (dladdr(static_cast<const void *>(this), &info) == 0 || !info.dli_fname)
        throw pq::Error(QStringLiteral("The control library cannot find its own file"));
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

int ModuleServer::registerServer(const char *registryFolder) const
{
    // A null or empty folder is refused before any file is touched.
    if (!registryFolder || !*registryFolder)
        return result::InvalidArgument;
    try {
        Registry registry(QString::fromUtf8(registryFolder));
        const QString path = libraryPath();
        // Each class is copied, so filling in `library` leaves m_classes unchanged. Each add reads
        // and rewrites the registry file.
        for (Class c : m_classes) {
            c.record.library = path;
            registry.add(c.record);
        }
        return result::Ok;
    } catch (const pq::Error &e) {
        qWarning().noquote() << e.description();
        return result::Failed;
    }
}

int ModuleServer::unregisterServer(const char *registryFolder) const
{
    if (!registryFolder || !*registryFolder)
        return result::InvalidArgument;
    try {
        Registry registry(QString::fromUtf8(registryFolder));
        for (const Class &c : m_classes)
            registry.remove(c.record.clsid);
        return result::Ok;
    } catch (const pq::Error &e) {
        qWarning().noquote() << e.description();
        return result::Failed;
    }
}

int ModuleServer::getClassObject(const char *clsid, const char *iid, void **object)
{
    if (!object)
        return result::InvalidArgument;
    *object = nullptr;
    if (!clsid || !iid)
        return result::InvalidArgument;
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        // Class ids match without regard to case, while the interface id must match exactly.
        if (m_classes.at(i).record.clsid.compare(QLatin1String(clsid), Qt::CaseInsensitive) != 0)
            continue;
        // A known class asked for any interface but the class factory gives NoInterface; an
        // unknown class id gives ClassNotAvailable after the loop.
        if (std::strcmp(iid, ClassFactoryIid) != 0)
            return result::NoInterface;
        *object = static_cast<ClassFactory *>(m_factories.at(i));
        return result::Ok;
    }
    return result::ClassNotAvailable;
}

int ModuleServer::canUnloadNow() const
{
    // Ok only when both counters are zero; for example, one live control with no locks gives
    // False.
    return liveObjects == 0 && serverLocks == 0 ? result::Ok : result::False;
}

} // namespace pq::activex
