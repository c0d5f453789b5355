#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/NameToObjectMap.h"

#include <string>

class Shader;
namespace ShadeForm
{
class IntShader;
}

// The global manager (slot 4) that knows the name of every shader of the build and finds shaders
// by name, for shader fallbacks, passes used from other shaders, and code and scripts that ask
// for a shader. Old shader names of a fixed table are still answered with their current shader.
// The map keeps no shader alive, and only shrinks at run time, as shaders are destroyed.
class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef NameToObjectMap<Shader> Shaders;

    // An old shader name and the current name it stands for.
    struct RenamedShader
    {
        const char* oldName;
        const char* currentName;
    };
    static const RenamedShader kRenamedShaders[];
    static const size_t kRenamedShaderCount;

    ScriptMapper(MemLabelId label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // The shader of that name; for an old name (exact bytes) the shader of its current name.
    Shader* FindShader(const std::string& name);
    // Forgets the shader; whether any name entry named it.
    bool RemoveShader(Shader& shader);
    // The runtime shader of that name for the shader language, parsing the shader first when it
    // waits for it; the parser's current shader name is kept. outInstanceID (when given) gets the
    // shader's instance ID, 0 when none was found.
    ShadeForm::IntShader* FindShadeFormShader(const std::string& name, int* outInstanceID);

    const Shaders& GetShaders() const { return m_Shaders; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Shaders, "m_Shaders");
    }

private:
    Shaders m_Shaders;
};

ScriptMapper& GetScriptMapper();
// Null while slot 4 is empty (a shader destroyed outside a run uses this one).
ScriptMapper* GetScriptMapperPtr();
// The shader language's look-up of fallback, dependency and used-pass shaders: the map's
// FindShadeFormShader, or no shader (ID 0) while there is no map.
ShadeForm::IntShader* FindShadeFormShader(const std::string& name, int* outInstanceID);
