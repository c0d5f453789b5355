#pragma once

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <utility>
#include <vector>

class Object;
class VektuWebStream;
class WWW;

// Extraction registers each serialized file of a bundle with the persistent manager under its
// own name, checks that the bundle was made for this player's classes and scripts and answers
// its bundle object (a new, empty one for a bundle of levels), which survives level loads. The
// first file's name tells the kind: "BuildPlayer-<level>" or "CustomAssetBundle...". Two bundles
// with a file of the same name cannot be loaded at once. Every failure is reported and answers
// null with none of the bundle's files left registered. Main thread.

// The bundle of a finished stream container held in memory (a download or bytes in memory); the
// bundle keeps a reference on the stream, so the download may go. The same stream again answers
// the same bundle while it lives. url is only used in messages.
AssetBundle* ExtractAssetBundle(VektuWebStream* stream, const char* url);
// The bundle of a download, once it has its bytes: waits for it to finish; a cached download
// answers from the bundle cache.
AssetBundle* ExtractAssetBundle(WWW& www);
// The bundle of an uncompressed bundle file, whose files are read in place; null without a
// message for a file that cannot be opened.
AssetBundle* ExtractAssetBundle(const std::string& path);

// The bundle object of a registered file: class 142 at path ID 1, or else at path ID 2, loaded.
AssetBundle* FindAssetBundleObject(const std::string& fileName);

// Every stored class hash that the build settings know (non-zero) must match; each mismatch is
// logged (as a script warning) and all are checked.
bool TestRuntimeClassCompatibility(const std::vector<std::pair<int32_t, uint32_t>>& classInfos);
// Every used script that is loaded must have the stored properties hash; as above.
bool TestScriptCompatibility(const std::vector<AssetBundle::ScriptInfo>& scriptInfos);

// Loading from an extracted bundle by the type's managed class: an asset matches when its twin
// is of the class (or a subclass), a game object also through its first component of the class.
// A match first loads the entry's preload range; a range outside the preload table is refused.
// Every match, in container order.
void LoadAllFromAssetBundle(AssetBundle& bundle, MonoClass* type, std::vector<Object*>& objects);
// The first match among the entries of the name, in any case; null when none.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name,
                                       MonoClass* type);
// The main asset, with its preload range loaded first unless it is in memory; null when none.
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);

// Closing an asset bundle, while no operation of the loading queue runs: with
// unloadAllLoadedObjects every object loaded from its files is destroyed, otherwise those
// objects stay alive without a file (and can no longer be reloaded from the bundle). The bundle
// object itself is destroyed and its files closed; then the stream it was extracted from is
// released. A bundle whose storage is gone reports "Resource file has already been unloaded."
// and is left alone.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
// For a bundle destroyed without being unloaded: closes the files it reads from its stream and
// releases the stream.
void ReleaseAssetBundleStream(AssetBundle& bundle);
// Destroys every loaded object of the file, in ascending instance ID, and forgets the file's
// object table.
void DestroyAllAtPath(const std::string& path);
