// Native side of VektuEngine.WWW: the managed object's one reference on its native download and
// the conversions of the download's results into managed values and engine objects. The
// finalizer's DestroyWWW runs on the script runtime's finalizer thread; it only releases, and the
// download's last release off the main thread waits there for the main thread.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/WWWCached.h"
#include "Runtime/Graphics/TextureFromImageData.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <string>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Raised for any empty handle, which also covers an object whose InitWWW got no download.
const char kDisposedMessage[] = "WWW class has already been disposed.";
// Logged by IsCached, not raised; the caller then returns null or does nothing.
const char kCachedDataMessage[] =
    "WWWCached data can only be accessed using the assetBundle property!";
const char kNoPolicyMessage[] = "No valid crossdomain policy available to allow access";
// Any other policy value counts as a refusal.
const int kSecurityPolicyAllowed = 1;
const int kOggVorbisSoundType = 14;

// The native pointer sits directly behind the object header, so it must remain the managed class's
// first field. With 64-bit pointers the header is two pointers long, which puts the slot at byte
// 16. Returning a reference lets the callers both read and replace the pointer.
WWW*& Handle(MonoObject* self)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

// The way in for bindings that need a live download. The raise does not come back, so the
// dereference below runs only for a non-null pointer.
WWW& GetWWW(MonoObject* self)
{
    WWW* www = Handle(self);
    if (www == nullptr)
        RaiseNullException("%s", kDisposedMessage);
    return *www;
}

// More than a test: a true answer has already logged the error, so callers just leave.
bool IsCached(WWW& www)
{
    if (www.GetType() != WWW::kTypeCached)
        return false;
    ErrorString(kCachedDataMessage);
    return true;
}

bool IsReadAllowed(WWW& www)
{
    return www.GetSecurityPolicy() == kSecurityPolicyAllowed;
}

// For results that hand raw data to the script. The texture and audio clip paths do not raise;
// they pass IsReadAllowed on as a flag.
void RequireReadAccess(WWW& www)
{
    if (!IsReadAllowed(www))
        RaiseSecurityException("%s", kNoPolicyMessage);
}

// Null becomes an empty string, so a null URL or header text needs no test in the callers.
std::string ManagedStringToUTF8(MonoString* text)
{
    return text != nullptr ? ScriptingStringToCpp(text) : std::string();
}

// Name, value pairs of a flat list; an odd last element is ignored, a later name wins.
WWWHeaders HeadersFromFlatList(MonoArray* flat)
{
    WWWHeaders headers;
    const size_t length = mono_array_length_safe(flat);
    // With length 5 the pairs are (0,1) and (2,3); at i = 4 the test 5 < 5 ends the loop. Writing
    // it as i < length - 1 would wrap around for an empty list, because size_t is unsigned.
    for (size_t i = 0; i + 1 < length; i += 2)
        headers[ManagedStringToUTF8(mono_array_get(flat, MonoString*, i))] =
            ManagedStringToUTF8(mono_array_get(flat, MonoString*, i + 1));
    return headers;
}

// The managed constructor with a version makes a cached download; InitWWW leaves the choice to
// WWW::Create.
void WWW_CUSTOM_WWW(MonoObject* self, MonoString* url, int version)
{
    WWW* www = VEKTU_NEW(WWWCached, kMemDefault)(ManagedStringToUTF8(url).c_str(), version);
    // This is the managed object's reference, which DestroyWWW gives back.
    www->Retain();
    Handle(self) = www;
}

void WWW_CUSTOM_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData,
                        MonoArray* flatHeaders)
{
    const std::string urlText = ManagedStringToUTF8(url);
    const WWWHeaders headers = HeadersFromFlatList(flatHeaders);
    const void* data = nullptr;
    // -1 means no post data at all, while an empty array gives 0. The data pointer is null in both
    // cases, so only the length tells them apart.
    int length = -1;
    if (postData != nullptr)
    {
        length = static_cast<int>(mono_array_length_safe(postData));
        // An empty array has no element 0 whose address could be taken. The 1 is the element size,
        // one byte.
        data = length != 0 ? mono_array_addr_with_size(postData, 1, 0) : nullptr;
    }
    WWW* www = WWW::Create(urlText.c_str(), data, length, headers, true, false, 0);
    // Create may return null; the empty handle then makes later property reads raise.
    if (www != nullptr)
        www->Retain();
    Handle(self) = www;
}

// May be called more than once: the second call finds an empty handle and returns, so the
// reference is given back just once.
void WWW_CUSTOM_DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    WWW* www = Handle(self);
    if (www == nullptr)
        return;
    Handle(self) = nullptr;
    // Must come before Release, which may free the download.
    if (cancel)
        www->Cancel();
    www->Release();
}

MonoString* WWW_Get_Custom_PropResponseHeadersString(MonoObject* self)
{
    return MonoStringNew(GetWWW(self).GetResponseHeaders());
}

// A cached download gives null and an unfinished or failed one an empty array, so a script can
// tell the two apart; a refused policy raises before the data is touched.
MonoArray* WWW_Get_Custom_PropBytes(MonoObject* self)
{
    WWW& www = GetWWW(self);
    if (IsCached(www))
        return nullptr;
    RequireReadAccess(www);
    if (!www.HasDownloadedOrMayBlock())
        return CreateScriptingArray<uint8_t>(nullptr, 0, mono_get_byte_class());
    return CreateScriptingArray(www.GetData(), static_cast<size_t>(www.GetSize()),
                                mono_get_byte_class());
}

// Needs neither the cached test nor read access, as only the length is revealed.
int WWW_Get_Custom_PropSize(MonoObject* self)
{
    WWW& www = GetWWW(self);
    return www.HasDownloadedOrMayBlock() ? www.GetSize() : 0;
}

// Null means no error, so scripts can test the property against null.
MonoString* WWW_Get_Custom_PropError(MonoObject* self)
{
    const char* error = GetWWW(self).GetError();
    return error != nullptr ? MonoStringNew(error) : nullptr;
}

MonoObject* WWW_CUSTOM_GetTexture(MonoObject* self, MonoBoolean markNonReadable)
{
    WWW& www = GetWWW(self);
    if (IsCached(www))
        return nullptr;
    // Without data a texture is still created, from zero bytes, so the script does not get null
    // here.
    if (!www.HasDownloadedOrMayBlock())
        return CreateTextureFromImageData(nullptr, 0, markNonReadable, true);
    return CreateTextureFromImageData(www.GetData(), www.GetSize(), markNonReadable,
                                      IsReadAllowed(www));
}

MonoObject* WWW_CUSTOM_GetAudioClip(MonoObject* self, MonoBoolean threeD, MonoBoolean stream,
                                    int audioType)
{
    WWW& www = GetWWW(self);
    if (IsCached(www))
        return nullptr;
    // The download itself is passed on rather than its bytes, and this binding does not test
    // whether it has finished.
    return CreateAudioClipFromDownload(www, threeD, stream, audioType, IsReadAllowed(www));
}

void WWW_CUSTOM_LoadImageIntoTexture(MonoObject* self, MonoObject* texture)
{
    WWW& www = GetWWW(self);
    if (IsCached(www) || !www.HasDownloadedOrMayBlock())
        return;
    // A false result is reported as a null reference on the texture argument.
    if (!LoadImageDataIntoTexture(texture, www.GetData(), www.GetSize(), IsReadAllowed(www)))
        RaiseNullExceptionObject(texture);
}

MonoBoolean WWW_Get_Custom_PropIsDone(MonoObject* self)
{
    return GetWWW(self).IsDone();
}

// Works without a managed object, so it holds its own reference for the length of the call.
MonoString* WWW_CUSTOM_GetURL(MonoString* url)
{
    WWW* www =
        WWW::Create(ManagedStringToUTF8(url).c_str(), nullptr, -1, WWWHeaders(), true, false, 0);
    www->Retain();
    const bool allowed = IsReadAllowed(*www);
    std::string text;
    // The policy is tested first, so a refused request does not go on to the download test.
    if (allowed && www->HasDownloadedOrMayBlock())
        text.assign(reinterpret_cast<const char*>(www->GetData()),
                    static_cast<size_t>(www->GetSize()));
    // The text is copied by now, so the download's buffer may go. Releasing before the raise below
    // matters, since the raise would skip it and leak the reference.
    www->Release();
    if (!allowed)
        RaiseSecurityException("%s", kNoPolicyMessage);
    // The explicit length keeps text after an embedded zero byte.
    return MonoStringNewLength(text.data(), text.size());
}

float WWW_Get_Custom_PropProgress(MonoObject* self)
{
    return GetWWW(self).GetProgress();
}

float WWW_Get_Custom_PropUploadProgress(MonoObject* self)
{
    return GetWWW(self).GetUploadProgress();
}

// Loads nothing: once the data is there and may be read, it only logs a message.
void WWW_CUSTOM_LoadVektuWeb(MonoObject* self)
{
    WWW& www = GetWWW(self);
    if (!www.HasDownloadedOrMayBlock())
        return;
    RequireReadAccess(www);
    LogString(std::string("Requested loading vektu web file ") + www.GetUrl() +
              ". This will only be loaded in the web player.");
}

MonoObject* WWW_Get_Custom_PropOggVorbis(MonoObject* self)
{
    WWW& www = GetWWW(self);
    const int soundType = AudioClip::GetFormatFromExtension("ogg");
    // Platform support is settled first, so an unsupported format is reported even while the
    // download is unfinished.
    if (soundType == 0)
    {
        ErrorString("Streaming of 'ogg' on this platform is not supported");
        return nullptr;
    }
    if (IsCached(www) || !www.HasDownloadedOrMayBlock())
        return nullptr;
    // The clip is named after the end of the URL: a path ending in music/theme.ogg gives
    // theme.ogg.
    return CreateAudioClipFromData(GetLastPathNameComponent(www.GetUrl()), www.GetData(),
                                   www.GetSize(), kOggVorbisSoundType);
}

MonoString* WWW_Get_Custom_PropUrl(MonoObject* self)
{
    return MonoStringNew(GetWWW(self).GetUrl());
}

// Makes no IsCached test, as this is the property a cached download is meant to be read through.
MonoObject* WWW_Get_Custom_PropAssetBundle(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(ExtractAssetBundle(GetWWW(self)));
}

int WWW_Get_Custom_PropThreadPriority(MonoObject* self)
{
    return GetWWW(self).GetThreadPriority();
}

void WWW_Set_Custom_PropThreadPriority(MonoObject* self, int priority)
{
    // Converted by number, so the managed enum has to keep the same values as ThreadPriority.
    GetWWW(self).SetThreadPriority(static_cast<ThreadPriority>(priority));
}

void Register_VektuEngine_WWW__ctor()
{
    // Written by hand because ".ctor" starts with a dot and cannot form part of a C++ function
    // name.
    RegisterInternalCall("VektuEngine.WWW::.ctor", WWW_CUSTOM_WWW);
}
VEKTU_ENGINE_REGISTRAR(WWW, InitWWW, WWW_CUSTOM_InitWWW)
VEKTU_ENGINE_REGISTRAR(WWW, DestroyWWW, WWW_CUSTOM_DestroyWWW)
VEKTU_ENGINE_REGISTRAR(WWW, get_responseHeadersString, WWW_Get_Custom_PropResponseHeadersString)
VEKTU_ENGINE_REGISTRAR(WWW, get_bytes, WWW_Get_Custom_PropBytes)
VEKTU_ENGINE_REGISTRAR(WWW, get_size, WWW_Get_Custom_PropSize)
VEKTU_ENGINE_REGISTRAR(WWW, get_error, WWW_Get_Custom_PropError)
VEKTU_ENGINE_REGISTRAR(WWW, GetTexture, WWW_CUSTOM_GetTexture)
VEKTU_ENGINE_REGISTRAR(WWW, GetAudioClip, WWW_CUSTOM_GetAudioClip)
VEKTU_ENGINE_REGISTRAR(WWW, LoadImageIntoTexture, WWW_CUSTOM_LoadImageIntoTexture)
VEKTU_ENGINE_REGISTRAR(WWW, get_isDone, WWW_Get_Custom_PropIsDone)
VEKTU_ENGINE_REGISTRAR(WWW, GetURL, WWW_CUSTOM_GetURL)
VEKTU_ENGINE_REGISTRAR(WWW, get_progress, WWW_Get_Custom_PropProgress)
VEKTU_ENGINE_REGISTRAR(WWW, get_uploadProgress, WWW_Get_Custom_PropUploadProgress)
VEKTU_ENGINE_REGISTRAR(WWW, LoadVektuWeb, WWW_CUSTOM_LoadVektuWeb)
VEKTU_ENGINE_REGISTRAR(WWW, get_oggVorbis, WWW_Get_Custom_PropOggVorbis)
VEKTU_ENGINE_REGISTRAR(WWW, get_url, WWW_Get_Custom_PropUrl)
VEKTU_ENGINE_REGISTRAR(WWW, get_assetBundle, WWW_Get_Custom_PropAssetBundle)
VEKTU_ENGINE_REGISTRAR(WWW, get_threadPriority, WWW_Get_Custom_PropThreadPriority)
VEKTU_ENGINE_REGISTRAR(WWW, set_threadPriority, WWW_Set_Custom_PropThreadPriority)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_WWW__ctor,
    Register_VektuEngine_WWW_InitWWW,
    Register_VektuEngine_WWW_DestroyWWW,
    Register_VektuEngine_WWW_get_responseHeadersString,
    Register_VektuEngine_WWW_get_bytes,
    Register_VektuEngine_WWW_get_size,
    Register_VektuEngine_WWW_get_error,
    Register_VektuEngine_WWW_GetTexture,
    Register_VektuEngine_WWW_GetAudioClip,
    Register_VektuEngine_WWW_LoadImageIntoTexture,
    Register_VektuEngine_WWW_get_isDone,
    Register_VektuEngine_WWW_GetURL,
    Register_VektuEngine_WWW_get_progress,
    Register_VektuEngine_WWW_get_uploadProgress,
    Register_VektuEngine_WWW_LoadVektuWeb,
    Register_VektuEngine_WWW_get_oggVorbis,
    Register_VektuEngine_WWW_get_url,
    Register_VektuEngine_WWW_get_assetBundle,
    Register_VektuEngine_WWW_get_threadPriority,
    Register_VektuEngine_WWW_set_threadPriority,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
