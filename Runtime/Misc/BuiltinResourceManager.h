#pragma once

#include <string>

class Object;

// Seam of the resources: the table of the engine's built-in resources (default meshes,
// materials, shaders and fonts in the resource file), not in the player yet. Until it lands the
// resource file is not read and no built-in resource is found.
class BuiltinResourceManager
{
public:
    // The resource of that exact name and class, loaded on first use; null when there is none.
    Object* GetResource(int classID, const std::string& name);
    // Fills the table from the resource file's entries.
    void InitializeAllResources();
};

BuiltinResourceManager& GetBuiltinResourceManager();
