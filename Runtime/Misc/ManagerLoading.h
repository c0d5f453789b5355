#pragma once

#include <string>
#include <vector>

class Object;

// Filling the manager context with the global managers of the main data file and the level
// managers of each level, completing what the loading queue read, and tearing the current scene
// down before a new level replaces it. Start-up failures come back as text for the caller to
// act on; failures while a level completes are logged and the load goes on. Main thread only;
// the loading thread waits meanwhile.

// The player settings, input, build settings, render manager and quality settings (slots 0, 1,
// 11, 6, 13) from the file; the problem as text, empty when there is none.
std::string PlayerLoadSettingsAndInput(const std::string& path);
// Every global manager (slots 0 to 17), a default one where the file holds none; the problem as
// text, empty when there is none.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Empties every slot and fills it again from the loaded managers of exactly its class; the
// missing and duplicate global managers as text.
std::string ResetManagerContextFromLoaded();
// A new manager of the class, reset, awoken with mode 0 and named after its class.
Object* CreateManager(int classID);
// Fills every slot from the managers loaded now (those given are resolved first); a slot without
// one gets a default manager, one with several takes one of them (reported).
void LoadManagers(const std::vector<int>& managerInstanceIDs);

// The first load of the main data file: replaces start-up's default level managers.
void CompletePreloadMainData(const std::vector<int>& levelManagers);
// After the level switch destroyed the old scene: installs the level's managers, wakes its
// objects, unloads unused assets and does the after-load housekeeping.
void CompletePreloadManagerLoadLevel(const std::string& levelPath,
                                     const std::vector<int>& levelManagers);
// Registers and wakes everything the loading thread read, in the awake order.
void CompleteAwakeSequence(const std::string& levelPath);
void PostLoadLevelAdditive(const std::string& levelPath, const std::vector<int>& loadedObjects);
void PostEditorLoadLevelAdditive(const std::string& levelPath,
                                 const std::vector<int>& loadedObjects);

// Destroys the scene: every game object that is neither persistent nor marked not-saved, and the
// level managers. The argument is not used.
void DestroyWorld(bool unused);
void CollectSceneGameObjects(std::vector<int>& instanceIDs);
void CollectLevelGameManagers(std::vector<int>& instanceIDs);

// An added level's lightmaps go after the current level's, and its renderers' indices with them.
void MergeLightmapData(const std::string& levelPath, const std::vector<int>& loadedObjects);
void PatchRendererLightmapIndices(const std::vector<int>& loadedObjects);

// Hooks of the level switch and of the level load; they do nothing in the player.
void PostprocessScene();
void VerifyNothingIsPersistentInLoadedScene(const std::string& levelPath);
