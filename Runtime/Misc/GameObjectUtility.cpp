#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Word.h"

Vektu::Component* AddComponentUnchecked(Vektu::GameObject& gameObject, int classID, MonoScript*,
                                        std::string* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
    Vektu::Component* component = dynamic_pptr_cast<Vektu::Component>(object);
    if (component == nullptr)
    {
        DestroySingleObject(object);
        if (error != nullptr)
            *error = Format("Can't add component because the component '%s' can't be produced.",
                            Object::ClassIDToString(classID).c_str());
        return nullptr;
    }
    component->Reset();
    gameObject.AddComponent(component);
    // Its own awake may have destroyed it.
    if (PPtr<Vektu::Component>::Resolve(component->GetInstanceID()) == nullptr)
        return nullptr;
    component->Reset();
    component->SmartReset();
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}
