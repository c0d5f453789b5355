/*
 * Puts shaders made from source text in the place of built-in ones. Add creates each shader under
 * the instance ID that the resource table holds for its name and remembers the ID; the destructor
 * uses those IDs to destroy first the materials that use the shaders and then the shaders.
 */
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

#include <gtest/gtest.h>

BuiltinShadersForTests::BuiltinShadersForTests()
{
    if (GetPersistentManager() == nullptr)
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    GetBuiltinResourceManager().InitializeResources();
}

BuiltinShadersForTests::~BuiltinShadersForTests()
{
    // What the engine made of the shaders (a cached copy material) goes with them.
    std::vector<int> materialIDs;
    Object::FindAllDerivedObjects(ClassID(Material), &materialIDs, false);
    for (int materialID : materialIDs)
    {
        // The IDs were gathered beforehand and are looked up one by one, so a material that has
        // gone in the meantime gives null and is passed over.
        Vektu::Material* material = static_cast<Vektu::Material*>(Object::IDToPointer(materialID));
        const int shaderID = material != nullptr ? material->GetShaderPPtr().GetInstanceID() : 0;
        if (std::find(m_ShaderIDs.begin(), m_ShaderIDs.end(), shaderID) != m_ShaderIDs.end())
            DestroySingleObject(material);
    }
    for (int instanceID : m_ShaderIDs)
        if (Object* shader = Object::IDToPointer(instanceID))
            DestroySingleObject(shader);
    // Does nothing when the program already had a persistent manager, since m_Manager was then
    // never filled.
    m_Manager.reset();
    GetBuiltinResourceManager().InitializeResources();
}

Shader& BuiltinShadersForTests::Add(const std::string& resourceName, const std::string& text)
{
    int instanceID = 0;
    // Both name and class must match.
    for (const BuiltinResourceManager::Resource& resource :
         GetBuiltinResourceManager().GetResources())
        if (resource.name == resourceName && resource.classID == ClassID(Shader))
            instanceID = resource.instanceID;
    EXPECT_NE(instanceID, 0) << resourceName << " is not a built-in shader";
    Shader* shader = static_cast<Shader*>(
        Object::Produce(ClassID(Shader), instanceID, kMemBaseObject, kCreateOnMainThread));
    shader->Reset();
    shader->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    shader->SetScript(text);
    m_ShaderIDs.push_back(shader->GetInstanceID());
    return *shader;
}
