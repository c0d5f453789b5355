// The social API's script objects run in the engine's script manager; the native sides of
// VektuTests.SocialPlatforms.SocialProbe put a scripted social service under the native platform
// and run the player loop's end-of-frame delivery.
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Managed/VektuEngine/SocialPlatforms/SocialServiceDouble.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
// Drives the native social platform from managed tests. One shared service double holds the
// scripted players, scores and failures; the platform's requests reach it, its answers come back
// on a worker thread, and callbacks wait in the platform's queue until a frame runs them. A test
// begins with Reset, scripts its data, makes requests from managed code, then calls Settle or
// steps with WaitIdle and Frame. Requests and LastQuery report what the service was asked.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Owns the double, while the social layer is given just the raw pointer, so that pointer has to be
// withdrawn before this is reset.
std::unique_ptr<SocialServiceDouble> gService;

// Creates and installs the double on first use, so a probe called before Reset still finds one.
SocialServiceDouble& Service()
{
    if (gService == nullptr)
    {
        gService = std::make_unique<SocialServiceDouble>();
        social::SetSocialService(gService.get());
    }
    return *gService;
}

// Brings the native platform back to a known state for the next test. The order matters: the
// pointer is withdrawn first, then the double is destroyed, and its worker runs the answers still
// waiting as it ends. Clearing the queue after that also drops callbacks those last answers put
// there.
void Reset(MonoBoolean available, MonoString* systemVersion)
{
    social::SetSocialService(nullptr);
    gService.reset();
    {
        Mutex::AutoLock lock(iphone::s_callbackQueueMutex);
        iphone::s_callbackQueue.clear();
    }
    iphone::GcLocalUser::ResetForTests();
    iphone::GcAchievement::ResetCacheForTests();
    iphone::GcAchievement::ShowDefaultAchievementBanner(false);
    systeminfo::SetDeviceSystemVersionForTests(ScriptingStringToCpp(systemVersion));
    // The old double is gone, so this call builds and installs a new one with default data and no
    // failures or held operations.
    Service().available = available != 0;
}

void AddPlayer(MonoString* alias, MonoString* id, MonoBoolean isFriend)
{
    Service().players.push_back(
        {ScriptingStringToCpp(alias), ScriptingStringToCpp(id), isFriend != 0});
}

// A photo of that size as a PNG file, opaque red.
void AddPhoto(MonoString* id, int width, int height)
{
    social::ServiceImage image;
    image.width = width;
    image.height = height;
    // Widening the width first makes the whole product a size_t. A 2 x 1 photo takes 8 bytes, and
    // the loop sets bytes 0, 3, 4 and 7 to 255, which gives two opaque red pixels.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    // The rows are tightly packed, so the stride is width * 4. The reference points into the local
    // pixel buffer, which must outlive the conversion.
    ImageReference reference(width, height, width * 4, kTextureFormatRGBA32, pixels.data());
    EXPECT_TRUE(ConvertImageToPNGBuffer(reference, image.png));
    Service().photos[ScriptingStringToCpp(id)] = image;
}

void AddScore(MonoString* category, int64_t value, MonoString* player, int rank)
{
    social::ScoreRecord score;
    score.category = ScriptingStringToCpp(category);
    score.value = value;
    score.date = 86400;
    score.formattedValue = std::to_string(value) + " pts";
    score.playerID = ScriptingStringToCpp(player);
    score.rank = rank;
    // Indexing creates the board on the first score of a category. Scores stay in the order they
    // were added; the rank is stored but does not sort them.
    social::ScoreResult& board = Service().boards[score.category];
    board.scores.push_back(score);
    // Follows the number of scores, so a second score on the same board makes it 2.
    board.maxRange = static_cast<unsigned>(board.scores.size());
    board.title = "Board " + score.category;
    // A score of the local player, \"T:1\" unless changed, is also the board's local score. If
    // several are added, the last one wins.
    if (score.playerID == Service().playerID)
    {
        board.hasLocalScore = true;
        board.localScore = score;
    }
}

void AddAchievement(MonoString* id, double percent)
{
    social::AchievementRecord achievement;
    achievement.identifier = ScriptingStringToCpp(id);
    achievement.percentComplete = percent;
    // 100.0 counts as completed, 99.9 does not.
    achievement.completed = percent >= 100.0;
    achievement.lastReportedDate = 3600;
    Service().achievements.push_back(achievement);
}

void AddDescription(MonoString* id, MonoString* title, int points)
{
    social::AchievementDescriptionRecord description;
    description.identifier = ScriptingStringToCpp(id);
    description.title = ScriptingStringToCpp(title);
    description.achievedDescription = "done";
    description.unachievedDescription = "to do";
    description.maximumPoints = points;
    Service().descriptions.push_back(description);
}

// The failure applies to every later request of that operation until Reset, and a second call
// replaces the code. Names must match those the double records, so a report with a banner needs
// \"ReportAchievement banner\".
void Fail(MonoString* operation, int code)
{
    Service().failures[ScriptingStringToCpp(operation)] = code;
}

void Hold(MonoString* operation)
{
    Service().Hold(ScriptingStringToCpp(operation));
}

void Release(MonoString* operation)
{
    Service().Release(ScriptingStringToCpp(operation));
}

int QueueLength()
{
    Mutex::AutoLock lock(iphone::s_callbackQueueMutex);
    return static_cast<int>(iphone::s_callbackQueue.size());
}

void WaitIdle()
{
    Service().WaitIdle();
}

void Frame()
{
    iphone::ExecuteGameCenterCallbacks();
}

// Runs frames until the service is idle and the queue empty; the number of frames run.
int Settle()
{
    // Answers may still be on the worker, so the wait comes before the first look at the queue. A
    // frame's callbacks can make new requests, hence the wait after each frame. With nothing
    // queued the result is 0; if the first frame leads to one further round, it is 2. Held answers
    // are not waited for.
    int frames = 0;
    Service().WaitIdle();
    while (QueueLength() > 0)
    {
        iphone::ExecuteGameCenterCallbacks();
        ++frames;
        Service().WaitIdle();
    }
    return frames;
}

// Queued names must outlive the queue entry.
void Push(MonoString* name, int value)
{
    static std::set<std::string> names;
    // Set nodes do not move on later inserts, so the pointer stays valid for the life of the
    // process, and pushing a name again reuses the stored string.
    const char* kept = names.insert(ScriptingStringToCpp(name)).first->c_str();
    iphone::TriggerCallbackOnMainThread(kept, value);
}

MonoString* Requests()
{
    // Joins in request order, as in \"Authenticate|LoadFriendIDs\"; without requests the string is
    // empty.
    std::string joined;
    for (const std::string& request : Service().requests)
        joined += (joined.empty() ? "" : "|") + request;
    return CreateScriptingString(joined);
}

MonoString* LastQuery()
{
    const social::ScoreQuery& query = Service().lastQuery;
    // Fields are separated by spaces, with player IDs at the end: category Easy, from 1, count 10,
    // both scopes 0 and player T:1 give \"Easy 1 10 0 0 T:1\".
    std::string text = query.category + " " + std::to_string(query.from) + " " +
                       std::to_string(query.count) + " " + std::to_string(query.playerScope) + " " +
                       std::to_string(query.timeScope);
    for (const std::string& id : query.playerIDs)
        text += " " + id;
    return CreateScriptingString(text);
}

// Where the runtime keeps a field of a value type, from the start of its value.
int FieldOffset(MonoReflectionType* type, MonoString* name)
{
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
    MonoClassField* field =
        mono_class_get_field_from_name(klass, ScriptingStringToCpp(name).c_str());
    if (field == nullptr)
        return -1;
    // Mono counts field offsets from the object header even for value types. With a 16-byte
    // header, a reported 20 becomes 4.
    return static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject));
}

// A new probe needs a macro line here and its registrar in the array below.
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Reset, Reset)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, FieldOffset, FieldOffset)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, AddPlayer, AddPlayer)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, AddPhoto, AddPhoto)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, AddScore, AddScore)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, AddAchievement, AddAchievement)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, AddDescription, AddDescription)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Fail, Fail)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Hold, Hold)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Release, Release)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, QueueLength, QueueLength)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, WaitIdle, WaitIdle)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Frame, Frame)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Settle, Settle)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Push, Push)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, Requests, Requests)
VEKTU_TEST_PROBE_REGISTRAR(SocialPlatforms, SocialProbe, LastQuery, LastQuery)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_SocialPlatforms_SocialProbe_Reset,
    Register_VektuTests_SocialPlatforms_SocialProbe_FieldOffset,
    Register_VektuTests_SocialPlatforms_SocialProbe_AddPlayer,
    Register_VektuTests_SocialPlatforms_SocialProbe_AddPhoto,
    Register_VektuTests_SocialPlatforms_SocialProbe_AddScore,
    Register_VektuTests_SocialPlatforms_SocialProbe_AddAchievement,
    Register_VektuTests_SocialPlatforms_SocialProbe_AddDescription,
    Register_VektuTests_SocialPlatforms_SocialProbe_Fail,
    Register_VektuTests_SocialPlatforms_SocialProbe_Hold,
    Register_VektuTests_SocialPlatforms_SocialProbe_Release,
    Register_VektuTests_SocialPlatforms_SocialProbe_QueueLength,
    Register_VektuTests_SocialPlatforms_SocialProbe_WaitIdle,
    Register_VektuTests_SocialPlatforms_SocialProbe_Frame,
    Register_VektuTests_SocialPlatforms_SocialProbe_Settle,
    Register_VektuTests_SocialPlatforms_SocialProbe_Push,
    Register_VektuTests_SocialPlatforms_SocialProbe_Requests,
    Register_VektuTests_SocialPlatforms_SocialProbe_LastQuery,
};
const BindingUnit kSocialProbeUnit = {"SocialProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gSocialProbes(kSocialProbeUnit);
} // namespace
