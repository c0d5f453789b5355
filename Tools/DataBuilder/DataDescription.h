#pragma once

#include "Tools/DataBuilder/FieldValue.h"

#include <string>
#include <vector>

// What a data folder holds, as a description says it: the script assemblies with the script
// classes scenes may use, assets by name, settings of the global managers, and the levels in
// build order, each a hierarchy of game objects with their components. Fields are set by stored
// name; every entry keeps the description line it came from, for the builder's messages.
struct FieldAssignment
{
    std::string path;
    FieldValue value;
    int line = 0;
};

struct ComponentDescription
{
    std::string className;
    // The script class ("Namespace.Class") of a script component; empty for other components.
    std::string script;
    std::vector<FieldAssignment> fields;
    int line = 0;
};

// A game object always has a Transform, first among its components; a component entry of class
// Transform sets that transform's fields. A copy of a prefab names the prefab: it is the prefab's
// hierarchy under the copy's own name, with the entry's fields and components set over the
// prefab's and its children added to the prefab's.
struct GameObjectDescription
{
    std::string name;
    std::string prefab;
    std::vector<FieldAssignment> fields;
    std::vector<ComponentDescription> components;
    std::vector<GameObjectDescription> children;
    int line = 0;
};

struct ManagerDescription
{
    std::string className;
    std::vector<FieldAssignment> fields;
    int line = 0;
};

// A level's own managers (its render and lightmap settings) are written into the level's file
// with the fields a level's manager entries give them, defaults otherwise.
struct LevelDescription
{
    std::string name;
    std::vector<GameObjectDescription> gameObjects;
    std::vector<ManagerDescription> managers;
    int line = 0;
};

// An asset of the first shared assets file, which fields anywhere in the description refer to by
// its name.
struct AssetDescription
{
    std::string className;
    std::string name;
    std::vector<FieldAssignment> fields;
    int line = 0;
};

// A script class ("Namespace.Class") of an assembly.
struct ScriptDescription
{
    std::string className;
    int line = 0;

    bool operator==(const ScriptDescription& other) const
    {
        return className == other.className && line == other.line;
    }
};

// An assembly of "Managed", by file name, with the script classes it holds.
struct AssemblyDescription
{
    std::string fileName;
    std::vector<ScriptDescription> scripts;
    int line = 0;
};

// An asset or prefab of the description listed in the resource table under a path ("Props/Crate"),
// for scripts to load by that path.
struct ResourceDescription
{
    std::string path;
    std::string asset;
    int line = 0;
};

// A bundle the builder writes into the folder's "Raw" in both forms: an asset bundle of assets
// (their fields may refer to the shared assets by name) with a main asset, or a level bundle of
// game objects, as a level describes them.
struct BundleDescription
{
    bool level = false;
    std::string name;
    std::vector<AssetDescription> assets;
    std::string mainAsset;
    int mainAssetLine = 0;
    std::vector<GameObjectDescription> gameObjects;
    int line = 0;
};

// A leaderboard or achievement of the game's social platform, by the ID scripts name it with,
// with its texts and numbers as fields; the builder writes them into "Raw/Social".
struct SocialEntryDescription
{
    std::string identifier;
    std::vector<FieldAssignment> fields;
    int line = 0;
};

// A movie the builder generates into "Raw", by its file name: colour bars with the frame number,
// its size, length and rate as fields.
struct MovieDescription
{
    std::string fileName;
    std::vector<FieldAssignment> fields;
    int line = 0;
};

struct DataDescription
{
    std::vector<AssemblyDescription> assemblies;
    std::vector<AssetDescription> assets;
    // A prefab is a game object hierarchy stored as an asset under the root's name.
    std::vector<GameObjectDescription> prefabs;
    std::vector<ResourceDescription> resources;
    std::vector<ManagerDescription> managers;
    std::vector<LevelDescription> levels;
    std::vector<BundleDescription> bundles;
    std::vector<SocialEntryDescription> leaderboards;
    std::vector<SocialEntryDescription> achievements;
    std::vector<MovieDescription> movies;
};
