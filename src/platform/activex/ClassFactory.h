#pragma once

namespace pq::activex {

class Control;
class ControlSite;

// Makes instances of one control class; handed out by a library's DllGetClassObject.
class ClassFactory
{
public:
    // A new control placed on `site`, or nullptr when it cannot be made.
    virtual Control *createInstance(ControlSite *site) = 0;
    // While locked, the library reports that it must stay loaded.
    virtual void lockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// The interface name DllGetClassObject is asked for.
inline constexpr char ClassFactoryIid[] = "pq.activex.ClassFactory/1";

// The four entry points every control library exports (extern "C"), and what they return.
using RegisterServerFn = int (*)(const char *registryFolder);
using UnregisterServerFn = int (*)(const char *registryFolder);
using GetClassObjectFn = int (*)(const char *clsid, const char *iid, void **object);
using CanUnloadNowFn = int (*)();

namespace result {
constexpr int Ok = 0;
constexpr int False = 1; // DllCanUnloadNow: objects or locks remain
constexpr int Failed = -1;
constexpr int ClassNotAvailable = -2;
constexpr int NoInterface = -3;
constexpr int InvalidArgument = -4;
} // namespace result

} // namespace pq::activex
