// The library's four entry points: registration into the control registry, the class factory
// of AutoCombo, and whether the library may be unloaded.
#include "controls/fillcombo/AutoCombo.h"
#include "controls/fillcombo/AutoComboInterface.h"
#include "platform/activex/ModuleServer.h"

namespace {

pq::activex::Control *createAutoCombo(pq::activex::ControlSite *site)
{
    return new pq::fillcombo::AutoCombo(site);
}

pq::activex::ModuleServer &server()
{
    using namespace pq::autocombo;
    static pq::activex::ModuleServer instance({{
        {QString::fromLatin1(Clsid), QString::fromLatin1(ProgId), QString::fromLatin1(ClassName), QString(),
         QString::fromLatin1(TypeLib), QString::fromLatin1(DefaultInterface), QString::fromLatin1(EventInterface)},
        &createAutoCombo,
    }});
    return instance;
}

} // namespace

extern "C" {
Q_DECL_EXPORT int DllRegisterServer(const char *registryFolder) { return server().registerServer(registryFolder); }
Q_DECL_EXPORT int DllUnregisterServer(const char *registryFolder) { return server().unregisterServer(registryFolder); }
Q_DECL_EXPORT int DllGetClassObject(const char *clsid, const char *iid, void **object)
{
    return server().getClassObject(clsid, iid, object);
}
Q_DECL_EXPORT int DllCanUnloadNow() { return server().canUnloadNow(); }
}
