// The resource manager's table: each resource of the description under its path in lower case,
// as the script loads look paths up, with what its asset needs.
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <set>

namespace
{
// A path of names joined by "/", the last without an extension, as the script loads take it.
bool IsResourcePath(const std::string& path, std::string* why)
{
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string::npos || path.find('\\') != std::string::npos)
    {
        *why = "is not a path of names joined by \"/\"";
        return false;
    }
    const size_t lastName = path.rfind('/') + 1;
    if (path.find('.', lastName) != std::string::npos)
    {
        *why = "names the resource with an extension; scripts load it without one";
        return false;
    }
    return true;
}

// Every object the asset refers to, directly or not, and the scripts of its script components,
// which their components resolve only once loaded.
std::set<int32_t> NeededObjects(Object& asset)
{
    std::set<int32_t> needed;
    CollectPPtrs(asset, &needed);
    std::set<int32_t> scripts;
    for (int32_t instanceID : needed)
        if (Object* object = Object::IDToPointer(instanceID))
            if (MonoScript* script = GetScriptComponentScript(*object))
                scripts.insert(script->GetInstanceID());
    needed.insert(scripts.begin(), scripts.end());
    needed.erase(asset.GetInstanceID());
    return needed;
}
} // namespace

void DataFolderBuilder::MakeResourceTable(Object& resourceManager)
{
    ResourceManager& manager = static_cast<ResourceManager&>(resourceManager);
    std::set<std::string> paths;
    std::set<const Object*> listed;
    for (const ResourceDescription& resource : m_Description.resources)
    {
        const std::string path = ToLower(resource.path);
        std::string why;
        Object* asset = FindNamed(m_Assets, resource.asset);
        if (!IsResourcePath(resource.path, &why))
            Error(resource.line, "the resource path \"" + resource.path + "\" " + why);
        else if (!paths.insert(path).second)
            Error(resource.line, "two resources are listed under the path \"" + path + "\"");
        else if (asset == nullptr)
            Error(resource.line, "no asset or prefab is named \"" + resource.asset + "\"");
        else
        {
            manager.m_Container.emplace(path, PPtr<Object>(asset));
            if (!listed.insert(asset).second)
                continue;
            std::set<int32_t> needed = NeededObjects(*asset);
            ResourceManager::Dependency dependency;
            dependency.object = PPtr<Object>(asset);
            for (int32_t instanceID : needed)
                dependency.dependencies.push_back(PPtr<Object>(instanceID));
            manager.m_DependentAssets.push_back(std::move(dependency));
        }
    }
}
