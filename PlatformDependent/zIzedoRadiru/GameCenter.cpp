/*
 * Carries the social service's answers into the script runtime. An answer for the main thread is
 * queued as a name and an argument and delivered later under the queue's mutex; the others attach
 * the calling thread and invoke the script method before returning. Scores and images are turned
 * into managed records, arrays and textures on the way. The queue stores the name's pointer, not
 * its text, so a name must stay valid until its callback has been delivered.
 */
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstdlib>

// The script records read these layouts field by field.
static_assert(offsetof(iphone::GcUserProfileRecord, isFriend) == 2 * sizeof(void*));
// The 32-bit isFriend takes a whole pointer slot: with 8-byte pointers it sits at 16 and, after 4
// bytes of padding, image sits at 24.
static_assert(offsetof(iphone::GcUserProfileRecord, image) == 3 * sizeof(void*));
static_assert(offsetof(iphone::GcAchievementRecord, percentCompleted) == sizeof(void*));
// The 16 bytes are the double and the two 32-bit flags that follow it.
static_assert(offsetof(iphone::GcAchievementRecord, lastReportedDate) == sizeof(void*) + 16);
static_assert(offsetof(iphone::GcAchievementDescriptionRecord, hidden) == 5 * sizeof(void*));
static_assert(offsetof(iphone::GcAchievementDescriptionRecord, points) == 5 * sizeof(void*) + 4);
static_assert(offsetof(iphone::GcScoreRecord, value) == sizeof(void*));
static_assert(offsetof(iphone::GcScoreRecord, date) == sizeof(void*) + 8);
// With 8-byte pointers date sits at 16, and 4 bytes of padding bring this reference to 24.
static_assert(offsetof(iphone::GcScoreRecord, formattedValue) == 2 * sizeof(void*) + 8);
static_assert(offsetof(iphone::GcScoreRecord, rank) == 4 * sizeof(void*) + 8);

namespace iphone
{
std::deque<GcCallback> s_callbackQueue;
Mutex s_callbackQueueMutex;
MonoDomain* s_MonoDomain = nullptr;

namespace
{
const int kPlayerImageSize = 76;
const int kTextureFormatARGB32 = 5;

MonoClass* GetPlatformClass()
{
    return GetMonoManager().GetCommonClasses().gameCenterPlatform;
}

void CallPlatformMethod(const char* name, void** arguments)
{
    MonoClass* platform = GetPlatformClass();
    if (platform == nullptr)
    {
        ErrorString("The social platform's script class is missing; its callback is dropped");
        return;
    }
    CallStaticMonoMethod(platform, name, arguments);
}

// Splits "4.1.2" into numbers; text after the digits of a part ends that part.
std::vector<long> VersionNumbers(const std::string& version)
{
    std::vector<long> numbers;
    const char* cursor = version.c_str();
    while (*cursor != '\0')
    {
        char* end = nullptr;
        // strtol stops at the first character that is no digit and the loop below skips to the
        // next dot, so "4.3b2.1" gives 4, 3, 1. A part without digits gives 0; the skip still
        // moves the cursor on, so the outer loop ends.
        numbers.push_back(std::strtol(cursor, &end, 10));
        cursor = end;
        while (*cursor != '\0' && *cursor != '.')
            ++cursor;
        if (*cursor == '.')
            ++cursor;
    }
    return numbers;
}

// Gives null when the texture cannot be set up at this size; callers pass that on to scripts as a
// null image.
Texture2D* CreatePlayerTexture(int width, int height)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    if (!texture->InitTexture(width, height, kTextureFormatARGB32, kTextureInitNoMipMap, 1))
        return nullptr;
    return texture;
}
} // namespace

void RunAttachedToRuntime(const std::function<void()>& call)
{
    // The attachment lasts until this scope ends, so it covers the whole of the call, which works
    // with managed objects.
    ScopedThreadAttach attach(s_MonoDomain);
    if (!attach.IsAttached())
    {
        ErrorString("A social callback found no free runtime attachment and was dropped");
        return;
    }
    call();
}

void TriggerCallbackOnMainThread(const char* name)
{
    TriggerCallbackOnMainThread(name, kGcNoArgument);
}

// The value -1000 is reserved: it equals kGcNoArgument, and delivery would call the method without
// an argument.
void TriggerCallbackOnMainThread(const char* name, int value)
{
    Mutex::AutoLock lock(s_callbackQueueMutex);
    s_callbackQueue.push_back(GcCallback{name, value});
}

void TriggerCallback(const char* name, int value)
{
    RunAttachedToRuntime(
        [&]
        {
            // The runtime takes a value type by its address, whereas an array or object goes as
            // the reference itself. Pointing at the parameter is enough because the call completes
            // before this function returns.
            void* arguments[] = {&value};
            CallPlatformMethod(name, arguments);
        });
}

void TriggerCallback(const char* name, MonoArray* array)
{
    RunAttachedToRuntime(
        [&]
        {
            void* arguments[] = {array};
            CallPlatformMethod(name, arguments);
        });
}

void TriggerCallback(const char* name, void* recordOrObject, int value, bool isRecord)
{
    (void)isRecord; // a record goes by address, an object by reference: both are the pointer
    RunAttachedToRuntime(
        [&]
        {
            void* arguments[] = {recordOrObject, &value};
            CallPlatformMethod(name, arguments);
        });
}

void ExecuteGameCenterCallbacks()
{
    // Held through the script call as well, so another thread that queues a callback waits until
    // the method returns.
    Mutex::AutoLock lock(s_callbackQueueMutex);
    if (s_callbackQueue.empty())
        return;
    GcCallback callback = s_callbackQueue.front();
    if (callback.name != nullptr)
    {
        if (callback.argument == kGcNoArgument)
        {
            CallPlatformMethod(callback.name, nullptr);
        }
        else
        {
            void* arguments[] = {&callback.argument};
            CallPlatformMethod(callback.name, arguments);
        }
    }
    // The entry stays at the front during its call; additions go to the back, so this removes the
    // one just handled. An entry with a null name is removed without a call.
    s_callbackQueue.pop_front();
}

bool VerifyOSVersion(const char* version)
{
    std::vector<long> system = VersionNumbers(systeminfo::GetDeviceSystemVersion());
    std::vector<long> wanted = VersionNumbers(version);
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        // Parts the system's version lacks count as 0, and the first difference decides: system
        // "4.1" fails a wanted "4.1.2", while "4.10" passes "4.9", which a text comparison would
        // get wrong. Further system parts are ignored, so "4.1.2" passes "4.1".
        long part = i < system.size() ? system[i] : 0;
        if (part != wanted[i])
            return part > wanted[i];
    }
    return true;
}

MonoObject* CreateEmptyPlayerImage()
{
    Texture2D* texture = CreatePlayerTexture(kPlayerImageSize, kPlayerImageSize);
    return texture != nullptr ? ObjectToScriptingObjectImpl(texture) : nullptr;
}

MonoObject* ConvertServiceImage(const social::ServiceImage& image)
{
    Texture2D* texture = CreatePlayerTexture(image.width, image.height);
    if (texture == nullptr)
        return nullptr;
    // Without image data nothing is decoded, and the script still gets a texture of the stated
    // size.
    if (!image.png.empty())
        LoadMemoryBufferIntoTexture(*texture, image.png.data(), image.png.size(),
                                    kLoadImageUncompressed, false);
    return ObjectToScriptingObjectImpl(texture);
}

// An image that comes along with an error is taken as a cached copy and still used. The empty
// placeholder stands in only when there is no image, whether or not the request failed.
MonoObject* CreateUserImage(const social::ServiceImage* image, const social::ServiceError& error)
{
    if (!error.Failed())
        return image != nullptr ? ConvertServiceImage(*image) : CreateEmptyPlayerImage();
    printf_console("Failed to download image: %s\n", error.description.c_str());
    if (error.code == social::kErrorNoProfilePhoto)
        printf_console("The user probably does not have a profile photo set up\n");
    if (image == nullptr)
        return CreateEmptyPlayerImage();
    printf_console("Using cached image\n");
    return ConvertServiceImage(*image);
}

void GcScoreToMono(const social::ScoreRecord& score, GcScoreRecord& record)
{
    // Empty text becomes a null reference in the record, here and for the two strings below, so
    // scripts must expect null.
    record.category = score.category.empty() ? nullptr : CreateScriptingString(score.category);
    record.value = score.value;
    record.date = static_cast<int32_t>(score.date);
    record.formattedValue =
        score.formattedValue.empty() ? nullptr : CreateScriptingString(score.formattedValue);
    record.playerID = score.playerID.empty() ? nullptr : CreateScriptingString(score.playerID);
    record.rank = score.rank;
}

MonoArray* GcScoresToMono(const std::vector<social::ScoreRecord>& scores)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().gcScoreData;
    if (klass == nullptr)
        return nullptr;
    // The array holds the records themselves, not references to them, which is why the native
    // layout has to match the script's.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, scores.size());
    for (size_t i = 0; i < scores.size(); ++i)
    {
        GcScoreRecord record{};
        GcScoreToMono(scores[i], record);
        // The record contains managed references, so it is copied through the runtime's write
        // barrier; a plain memory copy would not tell the garbage collector about them.
        mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, sizeof(GcScoreRecord), i),
                                    &record, 1, klass);
    }
    return array;
}
} // namespace iphone
