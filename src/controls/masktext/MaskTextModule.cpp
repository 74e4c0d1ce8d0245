// The library's four entry points: registration into the control registry, the class factory
// of ZelText, and whether the library may be unloaded.
#include "controls/masktext/ZelText.h"
#include "controls/masktext/ZelTextInterface.h"
#include "platform/activex/ModuleServer.h"

namespace {

pq::activex::Control *createZelText(pq::activex::ControlSite *site)
{
    return new pq::masktext::ZelText(site);
}

pq::activex::ModuleServer &server()
{
    using namespace pq::zeltext;
    static pq::activex::ModuleServer instance({{
        {QString::fromLatin1(Clsid), QString::fromLatin1(ProgId), QString::fromLatin1(ClassName), QString(),
         QString::fromLatin1(TypeLib), QString::fromLatin1(DefaultInterface), QString::fromLatin1(EventInterface)},
        &createZelText,
    }});
    return instance;
}

} // namespace

PQ_CONTROL_LIBRARY_ENTRY_POINTS(server())
