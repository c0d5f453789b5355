/*
 * Switches the running world from one level to the next and finds the files of a level by name or
 * index. LoadLevel shields the survivors with the not-saved flag while DestroyWorld clears the
 * scene, hands over to CompletePreloadManagerLoadLevel for the new one, then wakes the survivors
 * and sends the level message. The loaded index and the survivors' instance IDs live in
 * gLoadLevel, which the free functions use. Lookups go to the build settings and cope with these
 * being absent.
 */
#include "Runtime/Misc/LevelLoading.h"

#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/BaseVideoTexture.h"

using Vektu::GameObject;

LevelLoading gLoadLevel;

namespace
{
const char* const kBundleLevelPrefix = "BuildPlayer-";

// The survivors and everything they reference now.
std::set<int32_t> CollectSurvivors(const std::set<int>& marked)
{
    // Marked objects destroyed since then give null and are passed over, though their IDs stay in
    // the marked set.
    std::set<int32_t> survivors;
    for (int id : marked)
        if (Object* object = Object::IDToPointer(id))
            CollectPPtrs(*object, &survivors);
    return survivors;
}
} // namespace

void LevelLoading::DontDestroyOnLoad(Object& object)
{
    // Stores only the ID, so marking an object twice has no further effect, and the entry itself
    // does not keep the object in memory.
    m_DontDestroyOnLoadSet.insert(object.GetInstanceID());
}

namespace
{
// Every level starts the particle effects from the same random sequences.
void ReseedLevelGenerators()
{
    gParticleAnimRand.SetSeed(2);
    gEllipsoidEmitterRand.SetSeed(3);
    gMeshEmitterRand.SetSeed(4);
    gEmitterRand.SetSeed(5);
}
} // namespace

void LevelLoading::ResetLoadLevel(int level)
{
    m_DontDestroyOnLoadSet.clear();
    m_LoadedLevel = level;
}

// The order matters throughout: survivors are flagged and switched off before the old scene goes,
// and are active again before the level message, which reaches active game objects only.
void LevelLoading::LoadLevel(int index, const std::string& levelPath,
                             const std::vector<int>& levelManagers)
{
    KeyboardOnScreen::Hide();
    std::vector<int> markedHere;
    std::vector<int> deactivated;
    for (int id : CollectSurvivors(m_DontDestroyOnLoadSet))
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        // Only objects flagged here are recorded. One that was not-saved before the switch must
        // keep its flag afterwards.
        if ((object->GetHideFlags() & Object::kNotSaved) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | Object::kNotSaved);
            markedHere.push_back(id);
        }
        if (object->GetClassID() == ClassID(GameObject))
        {
            GameObject& gameObject = static_cast<GameObject&>(*object);
            // Survivors that were already inactive are not recorded, so the switch does not
            // activate them later.
            if (gameObject.IsActive())
            {
                deactivated.push_back(id);
                gameObject.Deactivate(kDeactivateForLevelLoad);
            }
        }
    }

    BaseVideoTexture::PauseVideoTextures();
    DestroyWorld(false);
    // The flag comes off before the new level is completed, because that step collects unused
    // assets and treats not-saved objects as roots; assets the survivors refer to would otherwise
    // be kept regardless of use.
    for (int id : markedHere)
        if (Object* object = Object::IDToPointer(id))
            object->SetHideFlags(object->GetHideFlags() & ~Object::kNotSaved);

    // Set before the new objects awake, so code running then already reads the new index.
    m_LoadedLevel = index;
    CompletePreloadManagerLoadLevel(levelPath, levelManagers);

    for (int id : deactivated)
    {
        // Awakes in the new level may have destroyed or activated a survivor, so both are checked
        // again. The cast is sound because only game objects were recorded.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && !static_cast<GameObject*>(object)->IsActive())
            static_cast<GameObject*>(object)->Activate();
    }
    PostprocessScene();
    SendMessageToEveryone(kLevelWasLoaded, MessageData(index, ClassID(int)));
    // Comes after the awakes and the level message, so random numbers drawn there do not shift the
    // sequences.
    ReseedLevelGenerators();
    if (GetManagerPtrFromContext(ManagerContext::kTimeManager) != nullptr)
        GetTimeManager().DidFinishLoadingLevel();
}

void DontDestroyOnLoad(Object& object)
{
    gLoadLevel.DontDestroyOnLoad(object);
}

void PreventCleanupInPlaymodeWorkaround(Object* object)
{
    if (object != nullptr)
        DontDestroyOnLoad(*object);
}

void PlayerLoadLevelFromThread(int index, const std::string& levelPath,
                               const std::vector<int>& levelManagers)
{
    gLoadLevel.LoadLevel(index, levelPath, levelManagers);
}

bool GetHasLateBoundLevelFromAssetBundle(const std::string& name)
{
    PersistentManager* persistentManager = GetPersistentManager();
    return persistentManager != nullptr &&
           persistentManager->HasMemoryOrCachedSerializedFile(kBundleLevelPrefix + name);
}

// The outputs are reset first, so a failure leaves empty paths and -1. With an index other than
// -1, the name serves only for the error text.
bool GetLevelAndAssetPath(const std::string& name, int index, std::string& levelPath,
                          std::string& assetPath, int& outIndex)
{
    levelPath.clear();
    assetPath.clear();
    outIndex = -1;
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (index == -1)
    {
        // Asset bundles are asked first, so their level wins over a build level of the same name.
        // "Arena" gives "BuildPlayer-Arena" and "BuildPlayer-Arena.sharedAssets".
        if (GetHasLateBoundLevelFromAssetBundle(name))
        {
            levelPath = kBundleLevelPrefix + name;
            assetPath = kBundleLevelPrefix + name + ".sharedAssets";
            return true;
        }
        index = buildSettings != nullptr ? buildSettings->GetLevelIndex(name) : -1;
    }
    const std::string path = buildSettings != nullptr && index >= 0
                                 ? buildSettings->GetLevelPathName(index)
                                 : std::string();
    // Both a known path and an existing file are required; index 2 then gives
    // "sharedassets2.assets".
    if (!path.empty() && IsFileCreated(path))
    {
        levelPath = path;
        outIndex = index;
        assetPath = Format("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(Format("Level '%s' (%d) couldn't be loaded because it has not been added to the "
                       "build settings.\nTo add a level to the build settings use the menu "
                       "File->Build Settings...",
                       name.c_str(), index));
    return false;
}

int PlayerGetLoadedLevel()
{
    return gLoadLevel.GetLoadedLevel();
}

std::string PlayerGetLoadedLevelName()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    return buildSettings != nullptr ? buildSettings->GetLevelName(PlayerGetLoadedLevel())
                                    : std::string();
}

int PlayerGetLevelCount()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    return buildSettings != nullptr ? buildSettings->GetLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return GetPreloadManager().IsLoadingOrQueued();
}
