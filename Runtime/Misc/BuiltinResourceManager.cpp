#include "Runtime/Misc/BuiltinResourceManager.h"

// Left empty until the resources land.
Object* BuiltinResourceManager::GetResource(int, const std::string&)
{
    return nullptr;
}

void BuiltinResourceManager::InitializeAllResources() {}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}
