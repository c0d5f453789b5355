#pragma once

#include "Runtime/BaseClasses/Object.h"

// A new object of T's class as native code makes one at run time: produced with a new run-time
// instance ID, reset to its class's defaults and awoken with the given mode.
template <class T>
T* CreateObjectFromCode(AwakeFromLoadMode mode = kInstantiateOrCreateFromCodeAwakeFromLoad,
                        MemLabelId label = kMemBaseObject)
{
    T* object =
        static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, label, kCreateOnMainThread));
    object->Reset();
    object->AwakeFromLoad(mode);
    return object;
}
