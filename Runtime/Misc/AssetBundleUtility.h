#pragma once

#include <string>

class AssetBundle;

// Closing an asset bundle, while no operation of the loading queue runs: with
// unloadAllLoadedObjects every object loaded from its files is destroyed, otherwise those
// objects stay alive without a file (and can no longer be reloaded from the bundle). The bundle
// object itself is destroyed and its files closed. A bundle whose storage is gone reports
// "Resource file has already been unloaded." and is left alone.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
// Destroys every loaded object of the file, in ascending instance ID, and forgets the file's
// object table.
void DestroyAllAtPath(const std::string& path);
