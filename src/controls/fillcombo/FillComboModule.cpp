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

PQ_CONTROL_LIBRARY_ENTRY_POINTS(server())
