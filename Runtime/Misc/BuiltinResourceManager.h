#pragma once

#include <string>
#include <vector>

class Object;

// The table of the engine's own resources (default shaders, the default font, primitive meshes,
// default materials, the default GUI skin and its textures, built-in scripts), all stored in one
// resource file and found by exact name and class. Filled once at graphics start-up and never
// changed; until then every lookup answers null. An entry's object is loaded on first use and,
// like any stored object, may be unloaded when unused and loaded again.
class BuiltinResourceManager
{
public:
    static constexpr const char* kResourcePath = "Library/vektu default resources";

    struct Resource
    {
        const char* name;
        int classID;
        int fileID;
        int instanceID;
    };

    // Fills the table of the process-wide manager.
    static void InitializeAllResources();
    // Registers every built-in resource under the resource file, then sorts the table.
    void InitializeResources();
    // Binds the entry to its object in the resource file without loading it; the instance ID.
    int RegisterResource(int fileID, const char* name, const char* className);

    // The resource of that exact name and class, loaded on first use; null when there is none,
    // and (reported unless quiet) when its object cannot be loaded or is of another class.
    Object* GetResource(int classID, const std::string& name, bool quiet = false);

    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    std::vector<Resource> m_Resources;
    std::string m_ResourcePath;
};

BuiltinResourceManager& GetBuiltinResourceManager();

// The built-in resource of T's class.
template <class T>
T* GetBuiltinResource(const std::string& name)
{
    return static_cast<T*>(GetBuiltinResourceManager().GetResource(T::GetClassIDStatic(), name));
}
