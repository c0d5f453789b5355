#pragma once

#include <set>
#include <string>
#include <vector>

class Object;

// The level switch: the index of the level loaded last, the objects that survive level loads
// (with everything they reference, collected at each switch) and the switch itself, which
// destroys the old scene, installs and wakes the new one and tells every object. Main thread
// only.
class LevelLoading
{
public:
    void DontDestroyOnLoad(Object& object);
    // Forgets every survivor; level becomes the loaded level.
    void ResetLoadLevel(int level);
    // Switches the world to the level the loading thread has read.
    void LoadLevel(int index, const std::string& levelPath, const std::vector<int>& levelManagers);

    int GetLoadedLevel() const { return m_LoadedLevel; }
    const std::set<int>& GetDontDestroyOnLoadSet() const { return m_DontDestroyOnLoadSet; }

private:
    int m_LoadedLevel = -1;
    std::set<int> m_DontDestroyOnLoadSet;
};

extern LevelLoading gLoadLevel;

void DontDestroyOnLoad(Object& object);
// For objects the engine makes at run time that must outlive the level; null does nothing.
void PreventCleanupInPlaymodeWorkaround(Object* object);
void PlayerLoadLevelFromThread(int index, const std::string& levelPath,
                               const std::vector<int>& levelManagers);
// The level and shared-assets files of a level given by name (index -1) or index, and its index
// (-1 for a level of an asset bundle). False, reported, for a level the build does not hold.
bool GetLevelAndAssetPath(const std::string& name, int index, std::string& levelPath,
                          std::string& assetPath, int& outIndex);
// Whether an asset bundle brought the level of that name.
bool GetHasLateBoundLevelFromAssetBundle(const std::string& name);

int PlayerGetLoadedLevel();
// The build's name of the loaded level.
std::string PlayerGetLoadedLevelName();
int PlayerGetLevelCount();
// The loading queue is loading or has operations queued.
bool IsLoadingLevel();
