// Native side of VektuEngine.Behaviour's switch and VektuEngine.MonoBehaviour's delayed
// invocations and coroutines.
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedInvocation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <string>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets scripts switch a behaviour on and off, schedule methods by name, and start and stop
// coroutines. Calls that take a method name follow one path: resolve the wrapper to the native
// behaviour, convert the name to a C++ string, then pass both to the delayed-call or coroutine
// code. The variants without a name act on the behaviour as a whole. No state is kept here; what
// is pending belongs to the code being called.
MonoBoolean Behaviour_Get_Custom_PropEnabled(MonoObject* self)
{
    return Reference<Behaviour>(self).GetReference().GetEnabled();
}

void Behaviour_Set_Custom_PropEnabled(MonoObject* self, MonoBoolean value)
{
    Reference<Behaviour>(self).GetReference().SetEnabled(value != 0);
}

// Every call resolves the behaviour before it converts anything: a raise unwinds past native
// frames, so nothing that needs a destructor may be alive then.
MonoBehaviour& Resolve(MonoObject* self)
{
    return Reference<MonoBehaviour>(self).GetReference();
}

void MonoBehaviour_CUSTOM_Invoke(MonoObject* self, MonoString* methodName, float time)
{
    MonoBehaviour& behaviour = Resolve(self);
    const std::string name = ScriptingStringToCpp(methodName);
    // The last argument is the repeat rate, and zero asks for a single call.
    InvokeDelayed(behaviour, name.c_str(), time, 0.0F);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(MonoObject* self, MonoString* methodName, float time,
                                          float repeatRate)
{
    MonoBehaviour& behaviour = Resolve(self);
    // Zero is let through and leads to the same call as Invoke; otherwise the rate must exceed the
    // limit. So 0.5 and 0 pass, while 0.000005 and -1 raise. Written as a negated "greater than",
    // the test also catches NaN, which a plain "less or equal" would let by. It stands before the
    // string is made, because the raise would skip the string's destructor.
    if (!(repeatRate > 0.00001F) && repeatRate != 0.0F)
        RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
    const std::string name = ScriptingStringToCpp(methodName);
    InvokeDelayed(behaviour, name.c_str(), time, repeatRate);
}

void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(MonoObject* self)
{
    // The overload without a name drops the behaviour's pending invocations whatever method they
    // are for; the one in CancelInvoke below is limited to one name.
    CancelInvoke(Resolve(self));
}

void MonoBehaviour_CUSTOM_CancelInvoke(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Resolve(self);
    const std::string name = ScriptingStringToCpp(methodName);
    CancelInvoke(behaviour, name.c_str());
}

MonoBoolean MonoBehaviour_CUSTOM_Internal_IsInvokingAll(MonoObject* self)
{
    return IsInvoking(Resolve(self));
}

MonoBoolean MonoBehaviour_CUSTOM_IsInvoking(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Resolve(self);
    const std::string name = ScriptingStringToCpp(methodName);
    return IsInvoking(behaviour, name.c_str());
}

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    // Tested before the behaviour is resolved, so a null routine is reported even if the behaviour
    // is gone as well. There is no object to describe, hence the fixed text.
    if (routine == nullptr)
        RaiseNullException("(null)");
    // The routine is a managed object the script has already made, so it is passed as it is. The
    // variant below starts from a method name and an argument instead.
    return Resolve(self).StartCoroutineManaged2(routine);
}

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine(MonoObject* self, MonoString* methodName,
                                                MonoObject* value)
{
    MonoBehaviour& behaviour = Resolve(self);
    const std::string name = ScriptingStringToCpp(methodName);
    // The name is freed when this function returns, so the pointer passed here is good only for
    // the length of the call.
    return behaviour.StartCoroutineManaged(name.c_str(), value);
}

void MonoBehaviour_CUSTOM_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Resolve(self);
    const std::string name = ScriptingStringToCpp(methodName);
    behaviour.StopCoroutine(name.c_str());
}

void MonoBehaviour_CUSTOM_StopAllCoroutines(MonoObject* self)
{
    Resolve(self).StopAllCoroutines();
}

// The record's address is the handle's only field.
void Coroutine_CUSTOM_ReleaseCoroutine(MonoObject* self)
{
    // A managed object is a MonoObject header followed by its fields, so the first field lies
    // sizeof(MonoObject) bytes in. With a header of two pointers on a 64-bit build that is offset
    // 16. The value is read straight from memory, so the managed class must keep this field first
    // and pointer-sized.
    Coroutine* coroutine =
        *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
    // A zero field means that the handle has no record, and there is nothing to release.
    if (coroutine != nullptr)
        Coroutine::CleanupCoroutineGC(coroutine);
}

VEKTU_ENGINE_REGISTRAR(Behaviour, get_enabled, Behaviour_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Behaviour, set_enabled, Behaviour_Set_Custom_PropEnabled)
void MonoBehaviour_CUSTOM_MonoBehaviour(MonoObject*) {}

// Written by hand because the registrar macro builds a function name from the method name, and
// ".ctor" cannot be part of a C++ identifier. The string is the full managed name, with class and
// method parted by "::". The function it registers has an empty body but gives the managed
// constructor something to bind to.
void Register_VektuEngine_MonoBehaviour_ctor()
{
    RegisterInternalCall("VektuEngine.MonoBehaviour::.ctor", MonoBehaviour_CUSTOM_MonoBehaviour);
}

MonoBoolean MonoBehaviour_Get_Custom_PropUseGUILayout(MonoObject* self)
{
    return Resolve(self).GetUseGUILayout();
}

void MonoBehaviour_Set_Custom_PropUseGUILayout(MonoObject* self, MonoBoolean value)
{
    Resolve(self).SetUseGUILayout(value != 0);
}

VEKTU_ENGINE_REGISTRAR(MonoBehaviour, Invoke, MonoBehaviour_CUSTOM_Invoke)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, InvokeRepeating, MonoBehaviour_CUSTOM_InvokeRepeating)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, Internal_CancelInvokeAll,
                       MonoBehaviour_CUSTOM_Internal_CancelInvokeAll)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, CancelInvoke, MonoBehaviour_CUSTOM_CancelInvoke)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, Internal_IsInvokingAll,
                       MonoBehaviour_CUSTOM_Internal_IsInvokingAll)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, IsInvoking, MonoBehaviour_CUSTOM_IsInvoking)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, StartCoroutine_Auto, MonoBehaviour_CUSTOM_StartCoroutine_Auto)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, StartCoroutine, MonoBehaviour_CUSTOM_StartCoroutine)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, StopCoroutine, MonoBehaviour_CUSTOM_StopCoroutine)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, StopAllCoroutines, MonoBehaviour_CUSTOM_StopAllCoroutines)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, get_useGUILayout, MonoBehaviour_Get_Custom_PropUseGUILayout)
VEKTU_ENGINE_REGISTRAR(MonoBehaviour, set_useGUILayout, MonoBehaviour_Set_Custom_PropUseGUILayout)
VEKTU_ENGINE_REGISTRAR(Coroutine, ReleaseCoroutine, Coroutine_CUSTOM_ReleaseCoroutine)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Behaviour_get_enabled,
    Register_VektuEngine_Behaviour_set_enabled,
    Register_VektuEngine_MonoBehaviour_Invoke,
    Register_VektuEngine_MonoBehaviour_InvokeRepeating,
    Register_VektuEngine_MonoBehaviour_Internal_CancelInvokeAll,
    Register_VektuEngine_MonoBehaviour_CancelInvoke,
    Register_VektuEngine_MonoBehaviour_Internal_IsInvokingAll,
    Register_VektuEngine_MonoBehaviour_IsInvoking,
    Register_VektuEngine_MonoBehaviour_StartCoroutine_Auto,
    Register_VektuEngine_MonoBehaviour_StartCoroutine,
    Register_VektuEngine_MonoBehaviour_StopCoroutine,
    Register_VektuEngine_MonoBehaviour_StopAllCoroutines,
    Register_VektuEngine_MonoBehaviour_ctor,
    Register_VektuEngine_MonoBehaviour_get_useGUILayout,
    Register_VektuEngine_MonoBehaviour_set_useGUILayout,
    Register_VektuEngine_Coroutine_ReleaseCoroutine,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The handwritten constructor registrar sits in the table beside the generated ones, since both
// kinds have the same signature.
VEKTU_BINDING_UNIT(kRegistrars);
