/*
 * Turns a shader asset's text into a runtime shader and answers queries about queue, passes and
 * properties from it. Text arrives through AwakeFromLoad or SetScript; both run Parse, which
 * replaces the runtime shader, and then PostLoad, which looks up the shadow passes in the new one.
 * Assets whose text gives nothing usable share a single default runtime shader, and comparing
 * against its pointer both marks them as unsupported and keeps them from deleting it. That default
 * therefore has to stay alive as long as some asset points to it.
 */
#include "Runtime/Shaders/Shader.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shaderconversion.h"
#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <memory>

IMPLEMENT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
// A flat magenta surface: what a shader the device cannot run draws.
const char kDefaultShaderText[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
    "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";

// Shared by pointer among assets and owned by none of them; CleanupDefaultShader deletes it. Stays
// null while there is no graphics device.
ShadeForm::IntShader* gDefaultShadeFormShader = nullptr;
Shader* gDefaultShader = nullptr;

GfxDeviceRenderer DeviceRenderer()
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetRenderer() : kGfxRendererOpenGLES;
}

// The runtime shader of the text, or null; the parsed records are dropped. Without a graphics
// device nothing is parsed: runtime shaders are made of the device's state objects.
ShadeForm::IntShader* ParseText(const char* text, size_t length, ShaderErrors& errors)
{
    if (GetGfxDevicePtr() == nullptr)
        return nullptr;
    ShadeForm::ParserShader* parsed = nullptr;
    ShadeForm::IntShader* shader = ShadeForm::ParseShader(text, static_cast<unsigned long>(length),
                                                          &parsed, errors, DeviceRenderer());
    // Deleting null does nothing, so a parse that produced no records needs no check here.
    delete parsed;
    return shader;
}

void MakeDefaultShadeFormShader()
{
    // Leaves the default null, so the next Shader constructed tries again, by which time a device
    // may exist.
    if (GetGfxDevicePtr() == nullptr)
        return;
    ShadeForm::InitShadeForm();
    ShaderErrors errors;
    // The size of the array counts the terminating zero, which is not part of the text, hence the
    // minus one.
    gDefaultShadeFormShader = ParseText(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, errors);
    if (!errors.GetErrors().empty())
        ErrorString("Default Shader has errors! Something is wrong.");
}
} // namespace

// Starts on the shared default so that the asset has something to draw before its own text is
// parsed. An object made on the loading thread skips PostLoad here and gets it later from
// AwakeFromLoad on the main thread.
Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_Shader(nullptr)
    , m_ShadowCasterPass(nullptr)
    , m_ShadowCollectorPass(nullptr)
    , m_NeedsParsing(false)
{
    if (gDefaultShadeFormShader == nullptr)
        MakeDefaultShadeFormShader();
    m_Shader = gDefaultShadeFormShader;
    if (mode != kCreateOnLoadingThread)
        PostLoad();
}

Shader::~Shader()
{
    ReleaseParsedShader();
    // Only shaders that are not persistent are taken out of the name lookup here.
    if (!IsPersistent())
    {
        if (ScriptMapper* mapper = GetScriptMapperPtr())
            mapper->RemoveShader(*this);
    }
    m_Users.clear();
    // Without this, GetDefault would return the destroyed asset and CleanupDefaultShader would
    // destroy it twice.
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
}

// Drops the runtime shader, deleting it only when it is this asset's own. The shadow passes were
// found inside that shader, so their pointers are cleared with it and must not be used afterwards.
void Shader::ReleaseParsedShader()
{
    if (m_Shader != gDefaultShadeFormShader)
        delete m_Shader;
    m_Shader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

void Shader::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // A shader that already has its own parsed result keeps it and is not marked as waiting.
    if (m_Shader != gDefaultShadeFormShader)
        return;
    // Only the pointer to the shared default is dropped, nothing is deleted. Null tells users that
    // the text is still unparsed, whereas the default would tell them that it is unsupported.
    m_Shader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_NeedsParsing = true;
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Parses whether or not m_NeedsParsing is set, so a reload with changed text also replaces the
    // old runtime shader.
    Parse(GetScript().data(), GetScript().size());
    PostLoad();
}

bool Shader::SetScript(const std::string& text)
{
    SetScriptDontDirty(text);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(GetScript().data(), GetScript().size());
    PostLoad();
    // When no device ever existed both pointers are null, so the result is false.
    return m_Shader != gDefaultShadeFormShader;
}

// The flag is ignored: the text is parsed as shader source either way.
bool Shader::SetScript(const std::string& text, bool)
{
    return SetScript(text);
}

void Shader::Parse(const char* text, size_t length)
{
    m_NeedsParsing = false;
    // Null while parsing: a fallback or used pass of the new text that names this shader must not
    // reach the runtime shader deleted here.
    ReleaseParsedShader();
    ShaderErrors errors;
    ShadeForm::IntShader* parsed = ParseText(text, length, errors);
    m_ParsedName = g_LastParsedShaderName;
    if (parsed == nullptr)
    {
        printf_console("Unsupported: %s\n", m_ParsedName.c_str());
        // The asset keeps its own name but draws with the shared default. The callers still run
        // PostLoad afterwards, which copes with a null default.
        m_Shader = gDefaultShadeFormShader;
        return;
    }
    m_Shader = parsed;
    // On a device without fixed function the first sub-shader can be left with nothing but shadow
    // passes, and objects using it would not be visible. It is given the default's first pass to
    // draw with. The asset keeps its own runtime shader, so IsSupported still returns true despite
    // the console message.
    ShadeForm::SubShader& first = parsed->GetSubShader(0);
    if (!gGraphicsCaps.hasFixedFunction && gDefaultShadeFormShader != nullptr &&
        first.GetOnlyShadowPassesLeft())
    {
        printf_console("Unsupported: %s\n", m_ParsedName.c_str());
        first.InsertDefaultPass(gDefaultShadeFormShader->GetSubShader(0).GetPass(0));
    }
}

void Shader::PostLoad()
{
    if (m_Shader == nullptr)
        return;
    // Comes before the shadow pass lookup because it selects the active sub-shaders that the
    // lookup then works on.
    m_Shader->PostLoad();
    m_ShadowCasterPass = ShadeForm::FindLightModePass(*m_Shader, ShadeForm::kPassShadowCaster);
    m_ShadowCollectorPass =
        ShadeForm::FindLightModePass(*m_Shader, ShadeForm::kPassShadowCollector);
}

// Compares pointers only. A shader still waiting to be parsed holds null, which differs from an
// existing default, so it counts as supported; callers that go on to use m_Shader need their own
// null check, as in SetMaximumShaderLOD.
bool Shader::IsSupported() const
{
    return m_Shader != gDefaultShadeFormShader;
}

const std::vector<ShadeForm::FastPropertyName>&
Shader::GetSubShaderPropertyNames(int subShader) const
{
    // Static because the function returns a reference, which has to stay valid after the call.
    static const std::vector<ShadeForm::FastPropertyName> kNone;
    if (m_Shader == nullptr || subShader < 0 || subShader >= m_Shader->GetSubShaderCount())
        return kNone;
    return m_Shader->GetSubShader(subShader).GetPropertyNames();
}

const ShadeForm::ChannelAssigns* Shader::SetPass(int subShaderIndex, int passIndex,
                                                 const ShadeForm::PropertySheet* properties)
{
    if (m_Shader == nullptr)
        return nullptr;
    return m_Shader->GetSubShader(subShaderIndex).GetPass(passIndex)->ApplyPass(properties);
}

ShadeForm::PropertySheet* Shader::MakeProperties() const
{
    // An empty sheet instead of null, so callers can treat the result alike in both cases and
    // release it the same way.
    if (m_Shader == nullptr)
        return new ShadeForm::PropertySheet();
    return m_Shader->MakeProperties();
}

int Shader::GetRenderQueue() const
{
    return m_Shader != nullptr ? m_Shader->GetRenderQueue()
                               : ShadeForm::IntShader::kDefaultRenderQueue;
}

int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (m_Shader == nullptr)
        return -1;
    for (int i = 0; i < m_Shader->GetSubShaderCount(); ++i)
    {
        if (m_Shader->GetSubShader(i).GetTag(tagID) == valueID)
            return i;
    }
    return -1;
}

void Shader::AddMaterialUser(MaterialUserNode& node)
{
    m_Users.push_back(node);
}

// Passes the current queue on to the linked materials. Call it after the sub-shaders have been
// selected again, since the queue is read once at the start.
void Shader::RequeueMaterialUsers()
{
    const int queue = GetRenderQueue();
    for (MaterialUserNode& node : m_Users)
        node.GetData()->FollowShaderRenderQueue(queue);
}

int Shader::GetMaximumShaderLOD() const
{
    return m_Shader != nullptr ? m_Shader->GetMaximumShaderLOD() : -1;
}

void Shader::SetMaximumShaderLOD(int lod)
{
    // An unsupported shader runs the one default shader that every unsupported shader shares.
    if (!IsSupported() || m_Shader == nullptr || lod == m_Shader->GetMaximumShaderLOD())
        return;
    m_Shader->SetMaximumShaderLOD(lod);
    RequeueMaterialUsers();
}

int Shader::GetGlobalMaximumShaderLOD()
{
    return ShadeForm::g_GlobalMaximumShaderLOD;
}

void Shader::SetGLobalMaximumShaderLOD(int lod)
{
    // An unchanged level returns early and spares the walk over the loaded shaders.
    if (lod == ShadeForm::g_GlobalMaximumShaderLOD)
        return;
    // Stored before the loop, so that the selection made by each PostLoad below already sees the
    // new level.
    ShadeForm::g_GlobalMaximumShaderLOD = lod;
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(ClassID(Shader), &shaders, false);
    for (Object* object : shaders)
    {
        Shader& shader = static_cast<Shader&>(*object);
        // Shaders waiting to be parsed have nothing to select yet; they run PostLoad after their
        // parse, when the new level is already set.
        if (shader.m_Shader == nullptr)
            continue;
        shader.m_Shader->PostLoad();
        shader.RequeueMaterialUsers();
    }
}

Shader* Shader::GetDefault()
{
    if (gDefaultShader != nullptr)
        return gDefaultShader;
    // Produced on the main thread, so the constructor has already tried to make the default
    // runtime shader by the time it is assigned below.
    Shader* shader = static_cast<Shader*>(
        Object::Produce(ClassID(Shader), 0, kMemBaseObject, kCreateOnMainThread));
    shader->Reset();
    shader->m_Shader = gDefaultShadeFormShader;
    shader->PostLoad();
    shader->SetHideFlags(13);
    gDefaultShader = shader;
    return shader;
}

ShadeForm::IntShader* Shader::GetDefaultShadeFormShader()
{
    return gDefaultShadeFormShader;
}

// The asset has to go first. Its destructor recognises the shared runtime shader by comparing with
// gDefaultShadeFormShader; were that pointer already null, ReleaseParsedShader would take the
// shader for its own and delete it a second time. Other assets still on the default must be gone
// by then for the same reason.
void Shader::CleanupDefaultShader()
{
    if (gDefaultShader != nullptr)
        DestroySingleObject(gDefaultShader);
    delete gDefaultShadeFormShader;
    gDefaultShadeFormShader = nullptr;
}

template <class TransferFunction>
void Shader::TransferReferencedShaders(TransferFunction& transfer)
{
    // Copies: remapping reports these references and never changes the shader.
    std::vector<PPtr<TextAsset>> usedShaders;
    if (m_Shader != nullptr)
    {
        for (int instanceID : m_Shader->GetUsedShaders())
            usedShaders.push_back(PPtr<TextAsset>(instanceID));
    }
    transfer.Transfer(usedShaders, "usedScriptsPPtrHack", kMetaHidden);
    if (m_Shader == nullptr || m_Shader->GetFallbackName().empty())
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Without a mapper the reference is simply null. The fallback is kept by name in the runtime
    // shader, so it has to be looked up each time.
    PPtr<Shader> fallback(mapper != nullptr ? mapper->FindShader(m_Shader->GetFallbackName())
                                            : nullptr);
    transfer.Transfer(fallback, "m_Fallback", kMetaHidden);
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Decided at compile time: other transfers, such as reading and writing, contain no trace of
    // these references, so the stored data does not change with them.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        TransferReferencedShaders(transfer);
}
