#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shaderparser.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ShadeForm
{
class ChannelAssigns;
class IntShader;
class Pass;
class PropertySheet;
} // namespace ShadeForm
namespace Vektu
{
class Material;
}

// The shader asset: a text asset whose text is shader-language source, parsed into a runtime
// shader. Text that yields nothing the device can run leaves the shared magenta default shader in
// its place. The asset keeps a list of the materials built with it, so that a change of its level
// of detail re-queues them. Main thread only, but for AwakeFromLoadThreaded.
class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef ListNode<Vektu::Material> MaterialUserNode;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Stores and parses the text; whether it gave a usable shader.
    bool SetScript(const std::string& text) override;
    bool SetScript(const std::string& text, bool actuallyContainsBinaryData) override;
    // The name the text declares.
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const std::string& GetScriptClassName() const override { return m_ParsedName; }

    // Whether the source still waits to be parsed (a shader read on the loading thread).
    bool NeedsParsing() const { return m_NeedsParsing; }
    // Replaces the runtime shader with the text's; the default one when the text gives nothing
    // usable, with "Unsupported: " and the name on the console.
    void Parse(const char* text, size_t length);
    // Active sub-shaders, render queue and shadow passes of the runtime shader.
    void PostLoad();
    // Null while a loaded shader waits to be parsed, and without a graphics device.
    ShadeForm::IntShader* GetShadeFormShader() const { return m_Shader; }
    bool IsSupported() const;
    // The names of the properties the sub-shader's passes read from a sheet, gathered on loading;
    // none for an index that names no sub-shader.
    const std::vector<ShadeForm::FastPropertyName>& GetSubShaderPropertyNames(int subShader) const;

    // Applies the pass with the sheet; the pass's channel assignments or null. The indices must
    // name an existing sub-shader and one of its usable passes.
    const ShadeForm::ChannelAssigns* SetPass(int subShaderIndex, int passIndex,
                                             const ShadeForm::PropertySheet* properties);
    // A new sheet of the shader's default properties; the caller holds its one reference.
    ShadeForm::PropertySheet* MakeProperties() const;
    int GetRenderQueue() const;
    ShadeForm::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    ShadeForm::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    // The first sub-shader whose tag has the value, -1 when none.
    int GetSubShaderWithTagValue(int tagID, int valueID) const;

    // Links the material's node into the user list (leaving any list it was in).
    void AddMaterialUser(MaterialUserNode& node);
    int GetMaximumShaderLOD() const;
    // Re-selects the sub-shaders and re-queues the users that follow the shader's queue; an
    // unsupported shader keeps the shared default shader as it is.
    void SetMaximumShaderLOD(int lod);
    static int GetGlobalMaximumShaderLOD();
    // The same for every parsed shader in existence.
    static void SetGLobalMaximumShaderLOD(int lod);

    // The default shader asset, made on the first call.
    static Shader* GetDefault();
    // The runtime shader of the built-in default text, made by the first shader asset; null
    // before and after CleanupDefaultShader.
    static ShadeForm::IntShader* GetDefaultShadeFormShader();
    // Destroys the default shader asset and deletes the default runtime shader at shut-down.
    static void CleanupDefaultShader();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ReleaseParsedShader();
    void RequeueMaterialUsers();
    template <class TransferFunction>
    void TransferReferencedShaders(TransferFunction& transfer);

    ShadeForm::IntShader* m_Shader;
    ShadeForm::Pass* m_ShadowCasterPass;
    ShadeForm::Pass* m_ShadowCollectorPass;
    List<MaterialUserNode> m_Users;
    std::string m_ParsedName;
    bool m_NeedsParsing;
};
