// Native side of VektuEngine.Material and VektuEngine.MaterialPropertyBlock, and the property
// names and current pass every rendering binding shares (MaterialBindings.h). Material calls
// resolve the material first (the shared null-object error when it is gone), then convert their
// property name. Colours, vectors and matrices cross as the bytes of their native twins.
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"

#include "External/shadeform/Library/properties.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdarg>

// The shader behind the pass set last through SetScriptPass. It is held as a PPtr and not as a
// plain pointer, so that CurrentScriptPassChannels can notice when the shader has been destroyed
// in the meantime.
PPtr<Shader> s_CurrentShader;
// Goes with s_CurrentShader: the pointer says nothing about whether its shader still exists, so
// read it through CurrentScriptPassChannels and not directly. Null until a pass has been set, and
// again after a SetPass that gave no channels.
const ShadeForm::ChannelAssigns* s_CurrentChannels = nullptr;

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Counts the terminator, so names of up to 255 characters fit the stack buffer.
const size_t kStackPropertyNameLimit = 256;

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format string. As it does not return, callers may go on as if the
// tested pointer were not null.
[[noreturn]] void RaiseArgumentNullException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
void RaiseArgumentNullException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseSystemExceptionImpl("ArgumentNullException", format, args);
}
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Turns a managed string into a property name by one of two routes. Short ASCII names are
// converted in a stack buffer, which spares a heap string on calls scripts may make many times a
// frame; longer names and names with other characters go through a std::string. In both routes the
// characters are gone once this returns, so Init must not keep the pointer it is given.
ShadeForm::FastPropertyName MonoStringToProperty(MonoString* name)
{
    // Raises in the script instead of returning an empty name, so a caller gets a property or does
    // not continue.
    if (name == nullptr)
        VEKTU_BINDING_UNIT_LOCAL::RaiseArgumentNullException("Property name must not be null");
    ShadeForm::FastPropertyName property;
    const size_t length = static_cast<size_t>(mono_string_length(name));
    char ascii[VEKTU_BINDING_UNIT_LOCAL::kStackPropertyNameLimit];
    // The length is tested first, so that the conversion cannot write past the buffer. Less than,
    // not equal: 255 characters leave index 255 for the terminator, while 256 take the slower
    // route below. A character outside ASCII makes the conversion fail and leads there too.
    if (length < VEKTU_BINDING_UNIT_LOCAL::kStackPropertyNameLimit &&
        FastTestAndConvertUtf16ToAscii(ascii, mono_string_chars(name), length))
    {
        // The conversion gets a length and no room for a terminator, while Init expects a C
        // string.
        ascii[length] = '\0';
        property.Init(ascii);
        return property;
    }
    // The temporary string lives until the end of this statement, long enough for Init to read it.
    property.Init(MonoStringToCpp(name).c_str());
    return property;
}

// Makes a pass current for the device and remembers it for the immediate draws that follow. False
// has three causes: the number is out of range, the pass is not to be rendered now, or the
// material yields no channels. The first two return before the remembered shader and channels
// change, so the previous pass stays on record.
bool SetScriptPass(Vektu::Material& material, int pass)
{
    const int passCount = material.GetPassCount();
    // With two passes 0 and 1 are accepted; -1 and 2 are refused. A material without passes
    // refuses every number.
    if (pass < 0 || pass >= passCount)
    {
        ErrorString(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d "
                           "valid passes.",
                           pass, material.GetName(), passCount));
        return false;
    }
    // Unlike a wrong number, a pass held back here logs nothing in this function; the script sees
    // only the false result.
    if (!CheckShouldRenderPass(pass, material))
        return false;
    // The shader the pass comes from: the default one when the material has none.
    s_CurrentShader = PPtr<Shader>(material.GetShader());
    // Stored even when null, so that a failed attempt also makes later immediate draws refuse to
    // run instead of using the channels of an older pass.
    s_CurrentChannels = material.SetPass(pass, 0, true);
    return s_CurrentChannels != nullptr;
}

// The gate for immediate drawing: gives the channels of the current pass, or logs an error and
// gives null, on which the caller must skip its draw. The caller's name only serves the message,
// as in "DrawMesh requires material.SetPass before!".
const ShadeForm::ChannelAssigns* CurrentScriptPassChannels(const char* caller)
{
    // Looked up again on every call, because the shader may have been destroyed since the pass was
    // set, and the channels must not be used without it.
    const Shader* currentShader = s_CurrentShader;
    if (currentShader == nullptr || s_CurrentChannels == nullptr)
    {
        ErrorString(Format("%s requires material.SetPass before!", caller));
        return nullptr;
    }
    return s_CurrentChannels;
}

// Returns a block on which the caller already holds one reference, to be given back with Release
// and not with delete.
MonoMaterialPropertyBlock* MonoMaterialPropertyBlock::Create()
{
    MonoMaterialPropertyBlock* block = new MonoMaterialPropertyBlock();
    block->Retain();
    return block;
}

// The count is changed under the lock, so that threads retaining and releasing the same block do
// not lose an update.
void MonoMaterialPropertyBlock::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_RefCount;
}

void MonoMaterialPropertyBlock::Release()
{
    // Locked and unlocked by hand, because the mutex is a member: a scoped lock would still be
    // held at the delete below and would then unlock a mutex that no longer exists.
    m_Mutex.Lock();
    // The decision is made under the lock and kept in a local, so the count is not read again
    // after unlocking. With two references, the first Release leaves 1 and deletes nothing; the
    // second reaches 0 and deletes, whichever thread it runs on.
    const bool last = --m_RefCount <= 0;
    m_Mutex.Unlock();
    if (last)
        delete this;
}

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The managed block's one field, right after the object header.
MonoMaterialPropertyBlock*& BlockField(MonoObject* block)
{
    // Returned by reference, so that InitBlock and DestroyBlock can write the field as well as
    // read it. The managed class must keep this pointer as its first field, or every block call
    // reads something else.
    return *reinterpret_cast<MonoMaterialPropertyBlock**>(reinterpret_cast<char*>(block) +
                                                          sizeof(MonoObject));
}
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Null both for a null block and for one whose native side has been released, so callers treat the
// two alike, as no properties. The pointer is borrowed: no reference is added, so a caller that
// keeps it needs its own Retain.
MonoMaterialPropertyBlock* GetMonoMaterialPropertyBlock(MonoObject* block)
{
    return block != nullptr ? VEKTU_BINDING_UNIT_LOCAL::BlockField(block) : nullptr;
}

namespace VEKTU_BINDING_UNIT_LOCAL
{
// For calls that cannot go on without the material: GetReference raises, where GetPtr would give
// null. Most calls below keep the result in a local before converting the name, which fixes the
// order of errors: with both missing, the script sees the one about the object.
Vektu::Material& Self(MonoObject* self)
{
    return Reference<Vektu::Material>(self).GetReference();
}

// A constructor's material, kept through level loads while the world plays, bound to its twin.
void BindCreatedMaterial(MonoObject* self, Vektu::Material* material)
{
    PreventCleanupInPlaymodeWorkaround(material);
    ConnectScriptingWrapperToObject(self, material);
}

void Material_CUSTOM_Internal_CreateWithString(MonoObject* self, MonoString* contents)
{
    const std::string text = MonoStringToCpp(contents);
    Vektu::Material* material = Vektu::Material::CreateMaterial(text.c_str(), 0);
    // The shader made from the text needs the same protection as its material, or a level load
    // could take it away from a material that is kept. The other two constructors start from an
    // object the script already has and leave its shader as it is.
    PreventCleanupInPlaymodeWorkaround(material->GetShader());
    BindCreatedMaterial(self, material);
}

void Material_CUSTOM_Internal_CreateWithShader(MonoObject* self, MonoObject* shader)
{
    // A null shader raises here, before any material has been created, so a failed constructor
    // leaves nothing behind.
    Shader& source = Reference<Shader>(shader).GetReference();
    BindCreatedMaterial(self, Vektu::Material::CreateMaterial(source, 0));
}

void Material_CUSTOM_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    // The source is resolved first for the same reason as in the shader constructor.
    const Vektu::Material& other = Reference<Vektu::Material>(source).GetReference();
    BindCreatedMaterial(self, Vektu::Material::CreateMaterial(other, 0));
}

MonoObject* Material_Get_Custom_PropShader(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetShader());
}

void Material_Set_Custom_PropShader(MonoObject* self, MonoObject* shader)
{
    Vektu::Material& material = Self(self);
    // GetPtr, so null is allowed here and handed to SetShader, although the constructor above
    // refuses a null shader.
    material.SetShader(Reference<Shader>(shader).GetPtr());
}

void Material_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, MonoString* name,
                                            const ColorRGBAf* color)
{
    Vektu::Material& material = Self(self);
    material.SetColor(MonoStringToProperty(name), *color);
}

// Returned by value, while the texture offset, scale and pivot getters write through a pointer;
// each form must match its managed declaration.
ColorRGBAf Material_CUSTOM_GetColor(MonoObject* self, MonoString* name)
{
    Vektu::Material& material = Self(self);
    return material.GetColor(MonoStringToProperty(name));
}

void Material_CUSTOM_SetFloat(MonoObject* self, MonoString* name, float value)
{
    Vektu::Material& material = Self(self);
    material.SetFloat(MonoStringToProperty(name), value);
}

float Material_CUSTOM_GetFloat(MonoObject* self, MonoString* name)
{
    Vektu::Material& material = Self(self);
    return material.GetFloat(MonoStringToProperty(name));
}

void Material_CUSTOM_SetTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    Vektu::Material& material = Self(self);
    // A null texture, or one that is gone, is passed on as null and not refused, so a script can
    // clear a slot.
    material.SetTexture(MonoStringToProperty(name), Reference<Texture>(texture).GetPtr());
}

MonoObject* Material_CUSTOM_GetTexture(MonoObject* self, MonoString* name)
{
    Vektu::Material& material = Self(self);
    return ObjectToScriptingObjectImpl(material.GetTexture(MonoStringToProperty(name)));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name,
                                                    const Vector2f* offset)
{
    Vektu::Material& material = Self(self);
    material.SetTextureOffset(MonoStringToProperty(name), *offset);
}

// The result is written last: when the material is gone or the name is null, the call raises and
// *offset keeps its old content.
void Material_CUSTOM_Internal_GetTextureOffset(MonoObject* self, MonoString* name, Vector2f* offset)
{
    Vektu::Material& material = Self(self);
    *offset = material.GetTextureOffset(MonoStringToProperty(name));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name,
                                                   const Vector2f* scale)
{
    Vektu::Material& material = Self(self);
    material.SetTextureScale(MonoStringToProperty(name), *scale);
}

void Material_CUSTOM_Internal_GetTextureScale(MonoObject* self, MonoString* name, Vector2f* scale)
{
    Vektu::Material& material = Self(self);
    *scale = material.GetTextureScale(MonoStringToProperty(name));
}

// Read only: unlike offset and scale, the pivot has no setter among these calls.
void Material_CUSTOM_Internal_GetTexturePivot(MonoObject* self, MonoString* name, Vector2f* pivot)
{
    Vektu::Material& material = Self(self);
    *pivot = material.GetTexturePivot(MonoStringToProperty(name));
}

void Material_CUSTOM_INTERNAL_CALL_SetMatrix(MonoObject* self, MonoString* name,
                                             const Matrix4x4f* matrix)
{
    Vektu::Material& material = Self(self);
    // The matrix is read straight from the caller's memory as sixteen floats, so both sides must
    // store its elements in the same order.
    material.SetMatrix(MonoStringToProperty(name), *matrix);
}

Matrix4x4f Material_CUSTOM_GetMatrix(MonoObject* self, MonoString* name)
{
    Vektu::Material& material = Self(self);
    return material.GetMatrix(MonoStringToProperty(name));
}

// A null name raises here as in the other calls; it does not answer false.
MonoBoolean Material_CUSTOM_HasProperty(MonoObject* self, MonoString* name)
{
    Vektu::Material& material = Self(self);
    return material.HasProperty(MonoStringToProperty(name));
}

MonoString* Material_CUSTOM_GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchFallbacks,
                                   MonoString* defaultValue)
{
    const Vektu::Material& material = Self(self);
    // The flag is turned round: GetTag takes the opposite of searchFallbacks, so 1 from the script
    // arrives as false and 0 as true. Tag and default are plain strings here, not property names,
    // so the null check of MonoStringToProperty does not apply to them.
    return MonoStringNew(
        material.GetTag(MonoStringToCpp(tag), searchFallbacks == 0, MonoStringToCpp(defaultValue)));
}

// Both ends are resolved before the material itself, so when several are missing the error
// concerns start first, then end. Any of the three being null raises, and nothing is changed.
void Material_CUSTOM_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    Vektu::Material& from = Reference<Vektu::Material>(start).GetReference();
    Vektu::Material& to = Reference<Vektu::Material>(end).GetReference();
    Vektu::Material& material = Self(self);
    // The weight is held to 0 to 1: -0.5 gives 0, 1.5 gives 1 and 0.25 stays, so the result does
    // not go beyond either end.
    material.LerpProperties(from, to, t < 0.0F ? 0.0F : (t > 1.0F ? 1.0F : t));
}

int Material_Get_Custom_PropPassCount(MonoObject* self)
{
    // The same count that SetScriptPass tests against, so valid passes run from 0 to this value
    // minus 1.
    return Self(self).GetPassCount();
}

MonoBoolean Material_CUSTOM_SetPass(MonoObject* self, int pass)
{
    // The result matters to the script: after false there may be no usable pass, and an immediate
    // draw may be refused or use the earlier one.
    return SetScriptPass(Self(self), pass);
}

int Material_Get_Custom_PropRenderQueue(MonoObject* self)
{
    return Self(self).GetRenderQueue();
}

void Material_Set_Custom_PropRenderQueue(MonoObject* self, int queue)
{
    // The number is not checked here. It is set as the custom queue, while the getter asks for the
    // material's render queue as a whole.
    Self(self).SetCustomRenderQueue(queue);
}

void Material_CUSTOM_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* other)
{
    // The source is tested before the material, the reverse of the usual order, and a missing one
    // is logged without raising. So a call with both missing logs this message and returns
    // normally.
    if (Reference<Vektu::Material>(other).GetPtr() == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    Vektu::Material& material = Self(self);
    // Resolving the source a second time does not raise, as it was found just above.
    material.CopyPropertiesFromMaterial(Reference<Vektu::Material>(other).GetReference());
}

// The block calls get the managed block itself. A block whose native side was already released
// (its finalizer ran, or DestroyBlock was called twice) is left alone.
ShadeForm::FastPropertyName PropertyOfID(int nameID)
{
    // The ID from the script is already the index of a property name, so no string is looked up;
    // nor is its range checked.
    ShadeForm::FastPropertyName name;
    name.index = nameID;
    return name;
}

void MaterialPropertyBlock_CUSTOM_InitBlock(MonoObject* self)
{
    // The reference taken by Create now belongs to the managed block and is given back in
    // DestroyBlock. The field is overwritten unread, so this is for a new block only: a native
    // block already there would never be released.
    BlockField(self) = MonoMaterialPropertyBlock::Create();
}

void MaterialPropertyBlock_CUSTOM_DestroyBlock(MonoObject* self)
{
    // A reference to the field, not a copy of the pointer, so that the null written below is what
    // later calls find.
    MonoMaterialPropertyBlock*& block = BlockField(self);
    if (block == nullptr)
        return;
    // Gives up the managed block's own reference only; the native block lives on while someone
    // else retains it.
    block->Release();
    block = nullptr;
}

void MaterialPropertyBlock_CUSTOM_AddFloat(MonoObject* self, int nameID, float value)
{
    // The value goes in as a 1 by 1 block of floats. The figures after the pointer tell
    // AddProperty how many floats to read, so they must fit the data.
    if (MonoMaterialPropertyBlock* block = BlockField(self))
        block->AddProperty(PropertyOfID(nameID), &value, 1, 1, 1);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddVector(MonoObject* self, int nameID,
                                                          const Vector4f* vector)
{
    // One row of four floats, read from the vector's first component on.
    if (MonoMaterialPropertyBlock* block = BlockField(self))
        block->AddProperty(PropertyOfID(nameID), vector->GetPtr(), 1, 4, 1);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddColor(MonoObject* self, int nameID,
                                                         const ColorRGBAf* color)
{
    // Same shape as a vector, so a colour enters the block as four plain floats with no conversion
    // here.
    if (MonoMaterialPropertyBlock* block = BlockField(self))
        block->AddProperty(PropertyOfID(nameID), color->GetPtr(), 1, 4, 1);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddMatrix(MonoObject* self, int nameID,
                                                          const Matrix4x4f* matrix)
{
    // Four by four, so sixteen floats are read from the matrix.
    if (MonoMaterialPropertyBlock* block = BlockField(self))
        block->AddProperty(PropertyOfID(nameID), matrix->GetPtr(), 4, 4, 1);
}

void MaterialPropertyBlock_CUSTOM_Clear(MonoObject* self)
{
    // Empties the native block but keeps it and the field, so the script can fill the same block
    // again, for instance for its next draw.
    if (MonoMaterialPropertyBlock* block = BlockField(self))
        block->Clear();
}

// The macro's second argument must match the managed method's name exactly. Names with
// INTERNAL_CALL_ belong to methods whose struct arguments come by pointer, such as the colour of
// SetColor.
VEKTU_ENGINE_REGISTRAR(Material, Internal_CreateWithString,
                       Material_CUSTOM_Internal_CreateWithString)
VEKTU_ENGINE_REGISTRAR(Material, Internal_CreateWithShader,
                       Material_CUSTOM_Internal_CreateWithShader)
VEKTU_ENGINE_REGISTRAR(Material, Internal_CreateWithMaterial,
                       Material_CUSTOM_Internal_CreateWithMaterial)
VEKTU_ENGINE_REGISTRAR(Material, get_shader, Material_Get_Custom_PropShader)
VEKTU_ENGINE_REGISTRAR(Material, set_shader, Material_Set_Custom_PropShader)
VEKTU_ENGINE_REGISTRAR(Material, INTERNAL_CALL_SetColor, Material_CUSTOM_INTERNAL_CALL_SetColor)
VEKTU_ENGINE_REGISTRAR(Material, GetColor, Material_CUSTOM_GetColor)
VEKTU_ENGINE_REGISTRAR(Material, SetFloat, Material_CUSTOM_SetFloat)
VEKTU_ENGINE_REGISTRAR(Material, GetFloat, Material_CUSTOM_GetFloat)
VEKTU_ENGINE_REGISTRAR(Material, SetTexture, Material_CUSTOM_SetTexture)
VEKTU_ENGINE_REGISTRAR(Material, GetTexture, Material_CUSTOM_GetTexture)
VEKTU_ENGINE_REGISTRAR(Material, INTERNAL_CALL_SetTextureOffset,
                       Material_CUSTOM_INTERNAL_CALL_SetTextureOffset)
VEKTU_ENGINE_REGISTRAR(Material, Internal_GetTextureOffset,
                       Material_CUSTOM_Internal_GetTextureOffset)
VEKTU_ENGINE_REGISTRAR(Material, INTERNAL_CALL_SetTextureScale,
                       Material_CUSTOM_INTERNAL_CALL_SetTextureScale)
VEKTU_ENGINE_REGISTRAR(Material, Internal_GetTextureScale, Material_CUSTOM_Internal_GetTextureScale)
VEKTU_ENGINE_REGISTRAR(Material, Internal_GetTexturePivot, Material_CUSTOM_Internal_GetTexturePivot)
VEKTU_ENGINE_REGISTRAR(Material, INTERNAL_CALL_SetMatrix, Material_CUSTOM_INTERNAL_CALL_SetMatrix)
VEKTU_ENGINE_REGISTRAR(Material, GetMatrix, Material_CUSTOM_GetMatrix)
VEKTU_ENGINE_REGISTRAR(Material, HasProperty, Material_CUSTOM_HasProperty)
VEKTU_ENGINE_REGISTRAR(Material, GetTag, Material_CUSTOM_GetTag)
VEKTU_ENGINE_REGISTRAR(Material, Lerp, Material_CUSTOM_Lerp)
VEKTU_ENGINE_REGISTRAR(Material, get_passCount, Material_Get_Custom_PropPassCount)
VEKTU_ENGINE_REGISTRAR(Material, SetPass, Material_CUSTOM_SetPass)
VEKTU_ENGINE_REGISTRAR(Material, get_renderQueue, Material_Get_Custom_PropRenderQueue)
VEKTU_ENGINE_REGISTRAR(Material, set_renderQueue, Material_Set_Custom_PropRenderQueue)
VEKTU_ENGINE_REGISTRAR(Material, CopyPropertiesFromMaterial,
                       Material_CUSTOM_CopyPropertiesFromMaterial)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, InitBlock, MaterialPropertyBlock_CUSTOM_InitBlock)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, DestroyBlock,
                       MaterialPropertyBlock_CUSTOM_DestroyBlock)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, AddFloat, MaterialPropertyBlock_CUSTOM_AddFloat)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, INTERNAL_CALL_AddVector,
                       MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddVector)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, INTERNAL_CALL_AddColor,
                       MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddColor)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, INTERNAL_CALL_AddMatrix,
                       MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_AddMatrix)
VEKTU_ENGINE_REGISTRAR(MaterialPropertyBlock, Clear, MaterialPropertyBlock_CUSTOM_Clear)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Material_Internal_CreateWithString,
    Register_VektuEngine_Material_Internal_CreateWithShader,
    Register_VektuEngine_Material_Internal_CreateWithMaterial,
    Register_VektuEngine_Material_get_shader,
    Register_VektuEngine_Material_set_shader,
    Register_VektuEngine_Material_INTERNAL_CALL_SetColor,
    Register_VektuEngine_Material_GetColor,
    Register_VektuEngine_Material_SetFloat,
    Register_VektuEngine_Material_GetFloat,
    Register_VektuEngine_Material_SetTexture,
    Register_VektuEngine_Material_GetTexture,
    Register_VektuEngine_Material_INTERNAL_CALL_SetTextureOffset,
    Register_VektuEngine_Material_Internal_GetTextureOffset,
    Register_VektuEngine_Material_INTERNAL_CALL_SetTextureScale,
    Register_VektuEngine_Material_Internal_GetTextureScale,
    Register_VektuEngine_Material_Internal_GetTexturePivot,
    Register_VektuEngine_Material_INTERNAL_CALL_SetMatrix,
    Register_VektuEngine_Material_GetMatrix,
    Register_VektuEngine_Material_HasProperty,
    Register_VektuEngine_Material_GetTag,
    Register_VektuEngine_Material_Lerp,
    Register_VektuEngine_Material_get_passCount,
    Register_VektuEngine_Material_SetPass,
    Register_VektuEngine_Material_get_renderQueue,
    Register_VektuEngine_Material_set_renderQueue,
    Register_VektuEngine_Material_CopyPropertiesFromMaterial,
    Register_VektuEngine_MaterialPropertyBlock_InitBlock,
    Register_VektuEngine_MaterialPropertyBlock_DestroyBlock,
    Register_VektuEngine_MaterialPropertyBlock_AddFloat,
    Register_VektuEngine_MaterialPropertyBlock_INTERNAL_CALL_AddVector,
    Register_VektuEngine_MaterialPropertyBlock_INTERNAL_CALL_AddColor,
    Register_VektuEngine_MaterialPropertyBlock_INTERNAL_CALL_AddMatrix,
    Register_VektuEngine_MaterialPropertyBlock_Clear,
};
// 26 calls for the material and 7 for the property block, 33 in all. An entry added or dropped
// without changing these figures stops the build. Only the number is compared, so an entry listed
// twice in place of another would pass.
static_assert(std::size(kRegistrars) == 26 + 7,
              "every internal call of VektuEngine.Material and VektuEngine.MaterialPropertyBlock");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Both classes share this one table, so a new call of either goes into it and into the figures
// above.
VEKTU_BINDING_UNIT(kRegistrars);
