#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"

// How a binding receives an engine object from a script: the native argument type of a managed
// engine-object parameter. It holds the managed handle and resolves it on demand to a T, or null:
// for a null handle, for a handle whose native object is gone, and for a handle of another class.
// The cached address is used without a look-up, but only once its object is known to be a T, so
// a wrong-typed handle never yields a wrong-typed pointer.
template <class T>
class Reference
{
public:
    explicit Reference(MonoObject* object = nullptr)
        : m_Object(object)
    {
    }

    MonoObject* GetScriptingObject() const { return m_Object; }
    bool IsNullHandle() const { return m_Object == nullptr; }

    T* GetPtr() const
    {
        if (m_Object == nullptr)
            return nullptr;
        if (Object* cached = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(m_Object)))
            return dynamic_pptr_cast<T>(cached);
        // A persistent object that is not in memory is loaded.
        return PPtr<T>::Resolve(GetScriptingObjectInstanceID(m_Object));
    }

    // The object; raises the shared null-reference exception when it does not resolve.
    T& GetReference() const
    {
        T* object = GetPtr();
        if (object == nullptr)
            RaiseNullExceptionObject(m_Object);
        return *object;
    }

private:
    MonoObject* m_Object;
};
