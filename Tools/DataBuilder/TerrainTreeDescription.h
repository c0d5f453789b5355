#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TerrainData;
namespace Vektu
{
class GameObject;
}

// The trees of a terrain data asset as a description gives them, after its grid:
//
//     tree = @"Pine" 1                    a kind: the prefab it is made from and how much it
//                                         bends in wind
//     treeAt = 0.2 0.35 1                 a tree of the kind above: its x and z normalized to
//                                         the terrain and its scale
//
// The kinds go into the tree database's prototypes and the trees into its instances, each stood
// on the heightmap.
class TerrainTreeDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;
    // The root game object of the prefab a kind's reference names; null, with *error, when
    // there is none.
    typedef std::function<Vektu::GameObject*(const std::string& name, std::string* error)>
        PrefabResolver;

    static bool IsTreeField(const std::string& path);
    // Sets the kinds and trees; false, with the mistakes appended, when the fields do not
    // describe them (nothing is set then).
    static bool Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                      const PrefabResolver& resolvePrefab, Errors* errors);
};
