/*
 * Reads the tree and treeAt lines of a description into a terrain's tree database. Apply walks the
 * lines in order, and ReadTree ties each tree to the last kind ReadKind added, so the order of the
 * lines carries meaning. Both lists are built aside and stored only when every line was good.
 */
#include "Tools/DataBuilder/TerrainTreeDescription.h"

#include "Tools/DataBuilder/DescriptionErrors.h"

#include "Runtime/Terrain/TerrainData.h"

#include <cmath>

namespace
{
typedef TerrainTreeDescription::Errors Errors;

bool ReadKind(const FieldAssignment& field, const TerrainTreeDescription::PrefabResolver& resolve,
              std::vector<TreePrototype>* kinds, Errors* errors)
{
    // Bound before the kind of the value is known; the size test below guards both accesses.
    const std::vector<FieldValue>& items = field.value.items;
    std::vector<double> bend;
    if (field.value.kind != FieldValue::kList || items.size() != 2 ||
        items[0].kind != FieldValue::kReference || !items[1].CollectNumbers(&bend) ||
        bend.size() != 1 || !std::isfinite(bend[0]))
        return FailField(
            field, "tree takes a prefab and a bend factor, not " + field.value.Describe(), errors);
    std::string error;
    Vektu::GameObject* prefab = resolve(items[0].text, &error);
    if (prefab == nullptr)
        return FailField(field, error, errors);
    TreePrototype kind;
    kind.prefab = prefab;
    kind.bendFactor = float(bend[0]);
    kinds->push_back(kind);
    return true;
}

// kind is the index of the latest prototype, or -1 when no tree line has been accepted yet.
bool ReadTree(const FieldAssignment& field, int kind, std::vector<TreeInstance>* trees,
              Errors* errors)
{
    if (kind < 0)
        return FailField(field, "treeAt follows a tree line", errors);
    std::vector<double> n;
    // The ranges are written as negated conditions so that NaN fails them.
    if (!field.value.CollectNumbers(&n) || n.size() != 3 || !(n[0] >= 0 && n[0] <= 1) ||
        !(n[1] >= 0 && n[1] <= 1) || !(n[2] > 0 && std::isfinite(n[2])))
        return FailField(field,
                         "treeAt takes x and z from 0 to 1 and a scale above 0, not " +
                             field.value.Describe(),
                         errors);
    TreeInstance tree;
    // The second number is z, not y: "0.2 0.35 1" gives (0.2, 0, 0.35). The height stays 0 until
    // Apply has the positions recalculated.
    tree.position = Vector3f(float(n[0]), 0.0F, float(n[1]));
    tree.widthScale = float(n[2]);
    tree.heightScale = float(n[2]);
    tree.index = kind;
    trees->push_back(tree);
    return true;
}
} // namespace

bool TerrainTreeDescription::IsTreeField(const std::string& path)
{
    return path == "tree" || path == "treeAt";
}

bool TerrainTreeDescription::Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                                   const PrefabResolver& resolvePrefab, Errors* errors)
{
    std::vector<TreePrototype> kinds;
    std::vector<TreeInstance> trees;
    bool valid = true;
    bool given = false;
    for (const FieldAssignment& field : fields)
    {
        if (field.path == "tree")
            valid = ReadKind(field, resolvePrefab, &kinds, errors) && valid;
        else if (field.path == "treeAt")
            valid = ReadTree(field, int(kinds.size()) - 1, &trees, errors) && valid;
        given = given || IsTreeField(field.path);
    }
    // Without any tree line the database keeps the trees it has.
    if (!valid || !given)
        return valid;
    // The run-time prototypes are made when the player loads the asset, once the prefabs'
    // meshes and materials are there.
    TreeDatabase& database = terrain.GetTreeDatabase();
    // Both lists are replaced together, because each instance's index points into this very list
    // of prototypes.
    database.GetTreePrototypes() = kinds;
    database.GetInstances() = trees;
    // Needs the new instances in place, as it works on what the database holds.
    database.RecalculateTreePositions();
    return true;
}
