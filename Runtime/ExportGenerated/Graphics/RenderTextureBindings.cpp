// Native side of VektuEngine.RenderTexture: render textures made by scripts,
// their description (refused by the texture while it is created), their
// surfaces, the temporary pool, the active target and the global switch. The
// pool, the active target's setter and the buffer getters take a null or
// destroyed texture without raising, as the screen or nothing.
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// -1 stands for the current camera's side.
const int kCameraSide = -1;

// Codes past the render texture formats would reach the device's format tables.
bool IsRenderTextureFormat(int format)
{
    // Valid codes run from 0 to kRTFormatCount - 1; the count itself is refused. Scripts pass a
    // plain int, so the range has to be tested before it is cast to or stored as a format.
    if (format >= 0 && format < kRTFormatCount)
        return true;
    // The code is reported and false returned, and it is left to the caller to back out:
    // GetTemporary returns null, while the format setter keeps the old format.
    ErrorString(Format("%d is not a render texture format", format));
    return false;
}

// Accepts 1 and above, and the single negative value -1. So 0 and -2 are both refused.
bool IsTemporarySide(int side)
{
    return side > 0 || side == kCameraSide;
}

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(MonoObject* self)
{
    // The cast from the base object holds because the class ID asked for is that of RenderTexture
    // itself.
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(ClassID(RenderTexture), 0, kMemBaseObject, kCreateOnMainThread));
    // The order matters: the fields get their defaults first, then the script object is joined to
    // the native one, and the awake call comes last, so that it runs on a texture with defined
    // fields and a script side.
    texture->Reset();
    // The script object already exists and is passed in as self, so nothing is returned; this link
    // is how later calls on it find the native texture.
    ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// A side of 0 or below -1 would give the pool a texture it can never create.
MonoObject* RenderTexture_CUSTOM_GetTemporary(int width, int height, int depthBuffer, int format,
                                              int readWrite)
{
    // Each side is judged by itself, so 256 x -1 is accepted, with the height taken from the
    // camera, while 256 x 0 is refused.
    if (!IsTemporarySide(width) || !IsTemporarySide(height))
    {
        ErrorString(Format("RenderTexture.GetTemporary needs a positive width and height, or -1 "
                           "for the current camera's (%d x %d given)",
                           width, height));
        // The script sees a null texture here and not an exception, so callers have to test the
        // result.
        return nullptr;
    }
    // Has to run before the cast to RenderTextureFormat below, since a cast checks nothing.
    if (!IsRenderTextureFormat(format))
        return nullptr;
    // The depth argument is a number of bits and goes through the same conversion as the depth
    // property's setter, so both treat a given number alike.
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
        width, height, DepthBufferFormatFromBits(depthBuffer),
        static_cast<RenderTextureFormat>(format), false, true,
        static_cast<RenderTextureReadWrite>(readWrite));
    // The texture comes from the pool and is handed back with ReleaseTemporary, so a script should
    // not go on using it after that call.
    return ObjectToScriptingObjectImpl(texture);
}

void RenderTexture_CUSTOM_ReleaseTemporary(Reference<RenderTexture> temp)
{
    // GetPtr turns a null or destroyed texture into a null pointer, where GetReference would raise
    // in the script. Releasing nothing is therefore no script error.
    GetRenderBufferManager().ReleaseTempBuffer(temp.GetPtr());
}

int RenderTexture_CUSTOM_Internal_GetWidth(Reference<RenderTexture> texture)
{
    // GetReference raises for a null or destroyed texture, so the call behind it has a live object
    // to work on. The instance properties below rely on this in place of null tests of their own.
    return texture.GetReference().GetDataWidth();
}

void RenderTexture_CUSTOM_Internal_SetWidth(Reference<RenderTexture> texture, int width)
{
    // The texture itself refuses a new width while it is created, so a script sets its size before
    // Create or after Release.
    texture.GetReference().SetWidth(width);
}

int RenderTexture_CUSTOM_Internal_GetHeight(Reference<RenderTexture> texture)
{
    return texture.GetReference().GetDataHeight();
}

void RenderTexture_CUSTOM_Internal_SetHeight(Reference<RenderTexture> texture, int height)
{
    // Width and height are set by separate calls, so between the two the description holds one new
    // side and one old one.
    texture.GetReference().SetHeight(height);
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(Reference<RenderTexture> texture,
                                                    MonoBoolean sRGB)
{
    // Scripts reach this setter under its Internal_ name alone: the table below has a get_sRGB
    // entry but no set_sRGB.
    texture.GetReference().SetSRGBReadWrite(sRGB != 0);
}

int RenderTexture_Get_Custom_PropDepth(Reference<RenderTexture> self)
{
    // Indexed by the depth format, so the order must follow the enum: no depth, 16 bits, 24 bits.
    // A format inserted into the enum needs an entry at the same place here.
    static const int kBits[] = {0, 16, 24};
    const int format = self.GetReference().GetDepthFormat();
    // Keeps the index inside the three entries; a format outside that range reads as 0 bits.
    return format >= kDepthFormatNone && format <= kDepthFormat24 ? kBits[format] : 0;
}

void RenderTexture_Set_Custom_PropDepth(Reference<RenderTexture> self, int bits)
{
    // Bits come in and a format is stored, the reverse of the getter's table. Whatever number a
    // script passes, it reads back one of 0, 16 or 24.
    self.GetReference().SetDepthFormat(DepthBufferFormatFromBits(bits));
}

MonoBoolean RenderTexture_Get_Custom_PropIsPowerOfTwo(Reference<RenderTexture> self)
{
    return self.GetReference().GetIsPowerOfTwo();
}

// A render texture's size alone decides; kept for scripts that set it.
void RenderTexture_Set_Custom_PropIsPowerOfTwo(Reference<RenderTexture> self, MonoBoolean)
{
    // The result is dropped on purpose: the call is made for its check, so that assigning to a
    // null or destroyed texture raises here as it does in the other setters.
    self.GetReference();
}

MonoBoolean RenderTexture_Get_Custom_PropSRGB(Reference<RenderTexture> self)
{
    return self.GetReference().GetSRGBReadWrite();
}

int RenderTexture_Get_Custom_PropFormat(Reference<RenderTexture> self)
{
    // Gives the same integer codes that the setter below takes.
    return self.GetReference().GetColorFormat();
}

void RenderTexture_Set_Custom_PropFormat(Reference<RenderTexture> self, int format)
{
    // Resolved before the format is tested, so a null or destroyed texture raises even if the
    // format is wrong too, and the format message is about a live texture.
    RenderTexture& texture = self.GetReference();
    if (IsRenderTextureFormat(format))
        texture.SetColorFormat(format);
}

MonoBoolean RenderTexture_Get_Custom_PropUseMipMap(Reference<RenderTexture> self)
{
    return self.GetReference().HasMipMap();
}

void RenderTexture_Set_Custom_PropUseMipMap(Reference<RenderTexture> self, MonoBoolean mipMap)
{
    RenderTexture& texture = self.GetReference();
    // Assigning the value the texture already has does nothing, so it does not run into the
    // refusal that a created texture gives to a changed description. Comparing with zero first
    // makes 1 and 2 both equal to true.
    if ((mipMap != 0) != texture.HasMipMap())
        texture.SetMipMap(mipMap != 0);
}

MonoBoolean RenderTexture_Get_Custom_PropIsCubemap(Reference<RenderTexture> self)
{
    return self.GetReference().GetIsCubemap();
}

void RenderTexture_Set_Custom_PropIsCubemap(Reference<RenderTexture> self, MonoBoolean cubemap)
{
    // Unlike the mip map setter, this passes the value on without comparing it with the present
    // one.
    self.GetReference().SetIsCubemap(cubemap != 0);
}

MonoBoolean RenderTexture_CUSTOM_INTERNAL_CALL_Create(Reference<RenderTexture> self)
{
    // Creation is reported through the return value, so a script that needs the surfaces at once
    // should look at it.
    return self.GetReference().Create();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_Release(Reference<RenderTexture> self)
{
    // Calls the texture's own Release and not the pool's ReleaseTempBuffer, so a texture from
    // GetTemporary is given back through ReleaseTemporary instead.
    self.GetReference().Release();
}

MonoBoolean RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated(Reference<RenderTexture> self)
{
    return self.GetReference().IsCreated();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(Reference<RenderTexture> self)
{
    self.GetReference().DiscardContents();
}

// The texture is created first when it has no surfaces yet.
template <RenderSurfaceHandle (RenderTexture::*Surface)() const>
void GetBuffer(Reference<RenderTexture> self, ScriptingRenderBuffer* buffer)
{
    // The pointer and not the reference is taken, since a null or destroyed texture is a valid
    // argument here.
    RenderTexture* texture = self.GetPtr();
    // Both fields are written before the null test, so the script's struct does not keep old
    // contents when there is no texture; it then holds a default surface handle.
    buffer->renderTexture = ObjectToScriptingObjectImpl(texture);
    buffer->buffer = RenderSurfaceHandle();
    if (texture == nullptr)
        return;
    // Has to come before the handle is read. The surface getters are const members and only report
    // what is there, so creating the surfaces is left to this function.
    if (!texture->IsCreated())
        texture->Create();
    // Surface is a template argument, so colour and depth share this body and the choice between
    // them is made at compile time.
    buffer->buffer = (texture->*Surface)();
}

void RenderTexture_CUSTOM_GetColorBuffer(Reference<RenderTexture> self,
                                         ScriptingRenderBuffer* buffer)
{
    // The argument must match the template's const member signature exactly, or the build fails.
    GetBuffer<&RenderTexture::GetColorSurfaceHandle>(self, buffer);
}

void RenderTexture_CUSTOM_GetDepthBuffer(Reference<RenderTexture> self,
                                         ScriptingRenderBuffer* buffer)
{
    GetBuffer<&RenderTexture::GetDepthSurfaceHandle>(self, buffer);
}

void RenderTexture_CUSTOM_SetGlobalShaderProperty(Reference<RenderTexture> self,
                                                  MonoString* propertyName)
{
    // Resolved before the name is converted, so a null or destroyed texture raises before the
    // property name is looked at.
    RenderTexture& texture = self.GetReference();
    texture.SetGlobalProperty(MonoStringToProperty(propertyName));
}

MonoObject* RenderTexture_Get_Custom_PropActive()
{
    return ObjectToScriptingObjectImpl(RenderTexture::GetActive());
}

void RenderTexture_Set_Custom_PropActive(Reference<RenderTexture> texture)
{
    RenderTexture* target = texture.GetPtr();
    // A null target is passed on as it is and selects the screen. No particular cube face is
    // chosen.
    RenderTexture::SetActive(target, kCubeFaceUnknown, 0);
    // Whether writes are converted to sRGB depends on the target, so it is set again after each
    // change; otherwise the device would go on with the state of the previous target.
    RenderTexture::FindAndSetSRGBWrite(target);
}

MonoBoolean RenderTexture_Get_Custom_PropEnabled()
{
    return RenderTexture::IsEnabled();
}

void RenderTexture_Set_Custom_PropEnabled(MonoBoolean enabled)
{
    // A static switch for render textures as a whole, which is why it takes no texture and has
    // nothing to resolve.
    RenderTexture::SetEnabled(enabled != 0);
}

void RenderTexture_CUSTOM_Internal_GetTexelOffset(Reference<RenderTexture> texture,
                                                  Vector2f* offset)
{
    *offset = Vector2f(0.0F, 0.0F);
    // The offset is already zero at this point, so a device without the half texel shift returns
    // zero for both axes. The texture has not been resolved yet either, so a null one raises just
    // on devices that do use the offset.
    if (!GetGfxDevice().UsesHalfTexelOffset())
        return;
    // Half a texel on each axis, worked out separately: texel sizes of 1/256 and 1/128 give an
    // offset of 1/512 and 1/256.
    const RenderTexture& resolved = texture.GetReference();
    *offset = Vector2f(resolved.GetTexelSizeX() * 0.5F, resolved.GetTexelSizeY() * 0.5F);
}

// Each line makes one registrar whose name joins the class and the internal call, as in
// Register_VektuEngine_RenderTexture_GetTemporary. The second argument is the name seen from the
// script side, so it must not be changed without the managed class.
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_CreateRenderTexture,
                       RenderTexture_CUSTOM_Internal_CreateRenderTexture)
VEKTU_ENGINE_REGISTRAR(RenderTexture, GetTemporary, RenderTexture_CUSTOM_GetTemporary)
VEKTU_ENGINE_REGISTRAR(RenderTexture, ReleaseTemporary, RenderTexture_CUSTOM_ReleaseTemporary)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_GetWidth, RenderTexture_CUSTOM_Internal_GetWidth)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_SetWidth, RenderTexture_CUSTOM_Internal_SetWidth)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_GetHeight, RenderTexture_CUSTOM_Internal_GetHeight)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_SetHeight, RenderTexture_CUSTOM_Internal_SetHeight)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_SetSRGBReadWrite,
                       RenderTexture_CUSTOM_Internal_SetSRGBReadWrite)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_depth, RenderTexture_Get_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_depth, RenderTexture_Set_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_isPowerOfTwo, RenderTexture_Get_Custom_PropIsPowerOfTwo)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_isPowerOfTwo, RenderTexture_Set_Custom_PropIsPowerOfTwo)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_sRGB, RenderTexture_Get_Custom_PropSRGB)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_format, RenderTexture_Get_Custom_PropFormat)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_format, RenderTexture_Set_Custom_PropFormat)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_useMipMap, RenderTexture_Get_Custom_PropUseMipMap)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_useMipMap, RenderTexture_Set_Custom_PropUseMipMap)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_isCubemap, RenderTexture_Get_Custom_PropIsCubemap)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_isCubemap, RenderTexture_Set_Custom_PropIsCubemap)
VEKTU_ENGINE_REGISTRAR(RenderTexture, INTERNAL_CALL_Create,
                       RenderTexture_CUSTOM_INTERNAL_CALL_Create)
VEKTU_ENGINE_REGISTRAR(RenderTexture, INTERNAL_CALL_Release,
                       RenderTexture_CUSTOM_INTERNAL_CALL_Release)
VEKTU_ENGINE_REGISTRAR(RenderTexture, INTERNAL_CALL_IsCreated,
                       RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated)
VEKTU_ENGINE_REGISTRAR(RenderTexture, INTERNAL_CALL_DiscardContents,
                       RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents)
VEKTU_ENGINE_REGISTRAR(RenderTexture, GetColorBuffer, RenderTexture_CUSTOM_GetColorBuffer)
VEKTU_ENGINE_REGISTRAR(RenderTexture, GetDepthBuffer, RenderTexture_CUSTOM_GetDepthBuffer)
VEKTU_ENGINE_REGISTRAR(RenderTexture, SetGlobalShaderProperty,
                       RenderTexture_CUSTOM_SetGlobalShaderProperty)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_active, RenderTexture_Get_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_active, RenderTexture_Set_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(RenderTexture, get_enabled, RenderTexture_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(RenderTexture, set_enabled, RenderTexture_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(RenderTexture, Internal_GetTexelOffset,
                       RenderTexture_CUSTOM_Internal_GetTexelOffset)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_RenderTexture_Internal_CreateRenderTexture,
    Register_VektuEngine_RenderTexture_GetTemporary,
    Register_VektuEngine_RenderTexture_ReleaseTemporary,
    Register_VektuEngine_RenderTexture_Internal_GetWidth,
    Register_VektuEngine_RenderTexture_Internal_SetWidth,
    Register_VektuEngine_RenderTexture_Internal_GetHeight,
    Register_VektuEngine_RenderTexture_Internal_SetHeight,
    Register_VektuEngine_RenderTexture_Internal_SetSRGBReadWrite,
    Register_VektuEngine_RenderTexture_get_depth,
    Register_VektuEngine_RenderTexture_set_depth,
    Register_VektuEngine_RenderTexture_get_isPowerOfTwo,
    Register_VektuEngine_RenderTexture_set_isPowerOfTwo,
    Register_VektuEngine_RenderTexture_get_sRGB,
    Register_VektuEngine_RenderTexture_get_format,
    Register_VektuEngine_RenderTexture_set_format,
    Register_VektuEngine_RenderTexture_get_useMipMap,
    Register_VektuEngine_RenderTexture_set_useMipMap,
    Register_VektuEngine_RenderTexture_get_isCubemap,
    Register_VektuEngine_RenderTexture_set_isCubemap,
    Register_VektuEngine_RenderTexture_INTERNAL_CALL_Create,
    Register_VektuEngine_RenderTexture_INTERNAL_CALL_Release,
    Register_VektuEngine_RenderTexture_INTERNAL_CALL_IsCreated,
    Register_VektuEngine_RenderTexture_INTERNAL_CALL_DiscardContents,
    Register_VektuEngine_RenderTexture_GetColorBuffer,
    Register_VektuEngine_RenderTexture_GetDepthBuffer,
    Register_VektuEngine_RenderTexture_SetGlobalShaderProperty,
    Register_VektuEngine_RenderTexture_get_active,
    Register_VektuEngine_RenderTexture_set_active,
    Register_VektuEngine_RenderTexture_get_enabled,
    Register_VektuEngine_RenderTexture_set_enabled,
    Register_VektuEngine_RenderTexture_Internal_GetTexelOffset,
};
// A binding needs its function, its registrar line and its table entry. The count stops the build
// when the table grows or shrinks without this number being changed with it.
static_assert(std::size(kRegistrars) == 31, "every render texture binding is registered");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Takes the table as a whole, so a registrar that is defined above but not listed in it is not
// handed over here.
VEKTU_BINDING_UNIT(kRegistrars);
