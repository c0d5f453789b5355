// Native side of VektuEngine.WebCamTexture: the camera texture made by scripts, its capture
// controls and requests, the device list as WebCamDevice records, and pixel reads whose sizes are
// checked here before the texture sees them.
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/WebCamTexture.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Instance calls take the script wrapper as this reference and reach the native texture through
// GetReference. Creation is the exception: it takes the raw MonoObject, because no native texture
// is attached to it yet.
typedef Reference<WebCamTexture> Self;

// VektuEngine.WebCamDevice.
struct WebCamDeviceFields
{
    MonoString* name;
    int32_t flags;
};
// The name pointer fills the first 8 bytes, so this holds only with 64-bit pointers; a 32-bit
// build stops here. With the 4-byte flags and the tail padding a record takes 16 bytes, the stride
// used when the device array is filled.
static_assert(offsetof(WebCamDeviceFields, flags) == 8, "the script's record has the same layout");

// Gives the element classes for the colour arrays: color in GetPixels, color32 in GetPixels32.
const CommonScriptingClasses& Common()
{
    return GetMonoManager().GetCommonClasses();
}

void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(MonoObject* self, MonoString* device,
                                                       int requestedWidth, int requestedHeight,
                                                       int requestedFPS)
{
    // The object is produced, reset, attached and awakened before any setter runs. The script's
    // values go in last, so nothing that Reset or AwakeFromLoad assigns can replace them.
    WebCamTexture* texture = static_cast<WebCamTexture*>(
        Object::Produce(ClassID(WebCamTexture), 0, kMemBaseObject, kCreateOnMainThread));
    texture->Reset();
    ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    // Creation carries whole frames per second, 30 becoming 30.0f, while the requestedFPS property
    // passes a float, so a fractional rate such as 29.97 has to be set through the property.
    texture->SetRequestedFPS(static_cast<float>(requestedFPS));
    texture->SetDevice(ScriptingStringToCpp(device));
}

void WebCamTexture_CUSTOM_INTERNAL_CALL_Play(Self self)
{
    self.GetReference().Play();
}

void WebCamTexture_CUSTOM_INTERNAL_CALL_Pause(Self self)
{
    self.GetReference().Pause();
}

void WebCamTexture_CUSTOM_INTERNAL_CALL_Stop(Self self)
{
    self.GetReference().Stop();
}

MonoBoolean WebCamTexture_Get_Custom_PropIsPlaying(Self self)
{
    return self.GetReference().IsPlaying();
}

MonoString* WebCamTexture_Get_Custom_PropDeviceName(Self self)
{
    return CreateScriptingString(self.GetReference().GetDevice());
}

void WebCamTexture_Set_Custom_PropDeviceName(Self self, MonoString* name)
{
    self.GetReference().SetDevice(ScriptingStringToCpp(name));
}

float WebCamTexture_Get_Custom_PropRequestedFPS(Self self)
{
    return self.GetReference().GetRequestedFPS();
}

void WebCamTexture_Set_Custom_PropRequestedFPS(Self self, float fps)
{
    self.GetReference().SetRequestedFPS(fps);
}

// This is the size that was asked for. GetPixels32 does not use it: it counts pixels from
// GetDataWidth and GetDataHeight.
int WebCamTexture_Get_Custom_PropRequestedWidth(Self self)
{
    return self.GetReference().GetRequestedWidth();
}

void WebCamTexture_Set_Custom_PropRequestedWidth(Self self, int width)
{
    self.GetReference().SetRequestedWidth(width);
}

int WebCamTexture_Get_Custom_PropRequestedHeight(Self self)
{
    return self.GetReference().GetRequestedHeight();
}

void WebCamTexture_Set_Custom_PropRequestedHeight(Self self, int height)
{
    self.GetReference().SetRequestedHeight(height);
}

// The devices are first gathered in a native vector, then written into a managed array with one
// element per device. No devices gives an empty array; null is kept for a missing record class.
MonoArray* WebCamTexture_Get_Custom_PropDevices()
{
    std::vector<WebCamDeviceRecord> devices;
    WebCamTexture::GetDeviceNames(devices);
    MonoClass* recordClass = GetMonoManager().GetBuiltinMonoClass("WebCamDevice", false);
    if (recordClass == nullptr)
        return nullptr;
    MonoArray* records = mono_array_new(mono_domain_get(), recordClass, devices.size());
    // The loop below steps by the native record's size, so the class's element size must match it,
    // or writes would straddle elements and run past the array. On a mismatch the array goes back
    // as mono_array_new zeroed it, with null names and flags of 0.
    if (!CheckScriptingArrayElementSize(recordClass, sizeof(WebCamDeviceFields)))
        return records;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        WebCamDeviceFields* record = reinterpret_cast<WebCamDeviceFields*>(
            mono_array_addr_with_size(records, sizeof(WebCamDeviceFields), i));
        // The string reference goes into the managed heap, so it is stored through the write
        // barrier; after a plain assignment a generational collector could miss the new string and
        // free it while the record still points at it. The flags hold no reference and need no
        // barrier.
        mono_gc_wbarrier_generic_store(
            &record->name, reinterpret_cast<MonoObject*>(MonoStringNew(devices[i].name)));
        record->flags = devices[i].flags;
    }
    return records;
}

MonoBoolean WebCamTexture_Get_Custom_PropDidUpdateThisFrame(Self self)
{
    return self.GetReference().DidUpdateThisFrame();
}

ColorRGBAf WebCamTexture_CUSTOM_GetPixel(Self self, int x, int y)
{
    return self.GetReference().GetPixel(x, y);
}

// A block the texture refuses leaves the array's colours at zero.
MonoArray* WebCamTexture_CUSTOM_GetPixels(Self self, int x, int y, int width, int height)
{
    const WebCamTexture& texture = self.GetReference();
    // Widened before multiplying: 65536 by 65536 gives 4294967296 here, which the next check turns
    // into null, whereas a 32-bit product would overflow.
    const int64_t count = static_cast<int64_t>(width) * height;
    if (count > std::numeric_limits<int32_t>::max())
        return nullptr;
    // Each side is tested because two negatives make a positive product: -2 by -3 gives 6, yet the
    // array must stay empty. A 4 by 3 block gets 12 elements.
    const bool positive = width > 0 && height > 0;
    MonoArray* array = mono_array_new(mono_domain_get(), Common().color,
                                      positive ? static_cast<size_t>(count) : 0);
    // Only a zero side with no negative one, such as 0 by 5, skips the texture. A negative side is
    // still passed on so that the texture can refuse it; the array then has no elements, so
    // nothing may be written for such a size.
    if (positive || width < 0 || height < 0)
        texture.GetPixels(x, y, width, height, ScriptingArrayElements<ColorRGBAf>(array));
    return array;
}

MonoArray* WebCamTexture_CUSTOM_GetPixels32(Self self, MonoArray* colors)
{
    const WebCamTexture& texture = self.GetReference();
    const size_t count =
        static_cast<size_t>(texture.GetDataWidth()) * static_cast<size_t>(texture.GetDataHeight());
    // A null argument asks for a new array, while a passed array is filled in place and returned,
    // which lets a script reuse one buffer. Its length must match exactly: a longer array is
    // refused too, and is left unchanged.
    if (colors == nullptr)
        colors = mono_array_new(mono_domain_get(), Common().color32, count);
    else if (mono_array_length_safe(colors) != count)
    {
        ErrorString(Format("Input color array length needs to match width * height, but %d != %d "
                           "* %d",
                           static_cast<int>(mono_array_length_safe(colors)), texture.GetDataWidth(),
                           texture.GetDataHeight()));
        return nullptr;
    }
    // The size is given in bytes, 4 for each RGBA32 pixel: 640 by 480 is 307200 pixels and 1228800
    // bytes. With no pixels the empty array is returned without a read.
    if (count != 0)
        texture.GetPixels(kTextureFormatRGBA32, ScriptingArrayElements<uint8_t>(colors),
                          static_cast<unsigned long>(count * 4));
    return colors;
}

// Each line ties a script method name to its function under a Register_ name, which the table
// below must list as well. A new binding needs both entries.
VEKTU_ENGINE_REGISTRAR(WebCamTexture, Internal_CreateWebCamTexture,
                       WebCamTexture_CUSTOM_Internal_CreateWebCamTexture)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, INTERNAL_CALL_Play, WebCamTexture_CUSTOM_INTERNAL_CALL_Play)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, INTERNAL_CALL_Pause, WebCamTexture_CUSTOM_INTERNAL_CALL_Pause)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, INTERNAL_CALL_Stop, WebCamTexture_CUSTOM_INTERNAL_CALL_Stop)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_isPlaying, WebCamTexture_Get_Custom_PropIsPlaying)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_deviceName, WebCamTexture_Get_Custom_PropDeviceName)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, set_deviceName, WebCamTexture_Set_Custom_PropDeviceName)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_requestedFPS, WebCamTexture_Get_Custom_PropRequestedFPS)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, set_requestedFPS, WebCamTexture_Set_Custom_PropRequestedFPS)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_requestedWidth,
                       WebCamTexture_Get_Custom_PropRequestedWidth)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, set_requestedWidth,
                       WebCamTexture_Set_Custom_PropRequestedWidth)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_requestedHeight,
                       WebCamTexture_Get_Custom_PropRequestedHeight)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, set_requestedHeight,
                       WebCamTexture_Set_Custom_PropRequestedHeight)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_devices, WebCamTexture_Get_Custom_PropDevices)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, get_didUpdateThisFrame,
                       WebCamTexture_Get_Custom_PropDidUpdateThisFrame)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, GetPixel, WebCamTexture_CUSTOM_GetPixel)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, GetPixels, WebCamTexture_CUSTOM_GetPixels)
VEKTU_ENGINE_REGISTRAR(WebCamTexture, GetPixels32, WebCamTexture_CUSTOM_GetPixels32)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_WebCamTexture_Internal_CreateWebCamTexture,
    Register_VektuEngine_WebCamTexture_INTERNAL_CALL_Play,
    Register_VektuEngine_WebCamTexture_INTERNAL_CALL_Pause,
    Register_VektuEngine_WebCamTexture_INTERNAL_CALL_Stop,
    Register_VektuEngine_WebCamTexture_get_isPlaying,
    Register_VektuEngine_WebCamTexture_get_deviceName,
    Register_VektuEngine_WebCamTexture_set_deviceName,
    Register_VektuEngine_WebCamTexture_get_requestedFPS,
    Register_VektuEngine_WebCamTexture_set_requestedFPS,
    Register_VektuEngine_WebCamTexture_get_requestedWidth,
    Register_VektuEngine_WebCamTexture_set_requestedWidth,
    Register_VektuEngine_WebCamTexture_get_requestedHeight,
    Register_VektuEngine_WebCamTexture_set_requestedHeight,
    Register_VektuEngine_WebCamTexture_get_devices,
    Register_VektuEngine_WebCamTexture_get_didUpdateThisFrame,
    Register_VektuEngine_WebCamTexture_GetPixel,
    Register_VektuEngine_WebCamTexture_GetPixels,
    Register_VektuEngine_WebCamTexture_GetPixels32,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
