// Native side of VektuEngine.TerrainData's prototype lists, with the records' conversions: each
// resolves the asset (the shared null-object error when it is gone); reads make new records, and
// sets hand the database the whole converted list only once every element converted.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRecords.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Terrain/TerrainData.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Mono starts every object with a MonoObject header and lays the class's own fields straight after
// it, so with 64-bit pointers the first field sits at byte 16. The Mirror struct is laid over
// those bytes and has to match the script class in field order, size and padding. Neither the
// object's class nor a null object is tested here, so a caller must pass a live record of the
// mirrored class.
template <class Mirror>
Mirror& FieldsOf(MonoObject* object)
{
    return *reinterpret_cast<Mirror*>(reinterpret_cast<char*>(object) + sizeof(MonoObject));
}

// A script reference travels as an instance ID, not as a pointer. A null field becomes ID 0, the
// ID that stands for no object, so an empty slot in a record converts without an error.
template <class T>
PPtr<T> ReferenceOf(MonoObject* object)
{
    return PPtr<T>(object != nullptr ? GetScriptingObjectInstanceID(object) : 0);
}

// The owner has to be the object that contains the field, since both go to the write barrier.
void SetReference(MonoObject* owner, MonoObject** field, Object* object)
{
    // A reference stored into a managed object must go through the barrier. With a plain
    // assignment a generational collector could miss the new reference and free or move the object
    // behind it.
    mono_gc_wbarrier_set_field(owner, field, ObjectToScriptingObjectImpl(object));
}
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The target record exists already and only its fields are filled in. VectorToMonoClassArray takes
// this function as its converter, so its signature must stay the one shared by the three ToMono
// functions.
void TreePrototypeToMono(const TreePrototype& source, MonoObject* target)
{
    MonoTreePrototype& fields = VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoTreePrototype>(target);
    VEKTU_BINDING_UNIT_LOCAL::SetReference(target, &fields.prefab, source.prefab);
    fields.bendFactor = source.bendFactor;
}

// The reverse of TreePrototypeToMono. A field added to one of the two has to be added to the
// other, or a list that is read and set back loses it.
void TreePrototypeToCpp(MonoObject* source, TreePrototype& target)
{
    const MonoTreePrototype& fields = VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoTreePrototype>(source);
    // The template argument fixes the type of the PPtr only; no check here compares it with the
    // class of the object in the field.
    target.prefab = VEKTU_BINDING_UNIT_LOCAL::ReferenceOf<Vektu::GameObject>(fields.prefab);
    target.bendFactor = fields.bendFactor;
}

// Both asset references are written whatever usePrototypeMesh says, so a script sees the mesh
// prototype and the texture together and the flag beside them.
void DetailPrototypeToMono(const DetailPrototype& source, MonoObject* target)
{
    MonoDetailPrototype& fields = VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoDetailPrototype>(target);
    VEKTU_BINDING_UNIT_LOCAL::SetReference(target, &fields.prototype, source.prototype);
    VEKTU_BINDING_UNIT_LOCAL::SetReference(target, &fields.prototypeTexture,
                                           source.prototypeTexture);
    // From here on the fields are plain values with no managed references in them, so they are
    // assigned directly, without the barrier.
    fields.healthyColor = source.healthyColor;
    fields.dryColor = source.dryColor;
    fields.minWidth = source.minWidth;
    fields.maxWidth = source.maxWidth;
    fields.minHeight = source.minHeight;
    fields.maxHeight = source.maxHeight;
    fields.noiseSpread = source.noiseSpread;
    fields.bendFactor = source.bendFactor;
    fields.renderMode = source.renderMode;
    fields.usePrototypeMesh = source.usePrototypeMesh;
}

// The one converter of the three with a check of its own. Valid modes run from 0 to
// kDetailRenderModeCount - 1, so -1 and the count itself are both refused. The check comes before
// the first write to the target.
void DetailPrototypeToCpp(MonoObject* source, DetailPrototype& target)
{
    const MonoDetailPrototype& fields =
        VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoDetailPrototype>(source);
    // The detail renderer keeps a table a mode.
    if (fields.renderMode < 0 || fields.renderMode >= kDetailRenderModeCount)
        RaiseArgumentException("The detail render mode %d is not one of the %d modes",
                               fields.renderMode, int(kDetailRenderModeCount));
    target.prototype = VEKTU_BINDING_UNIT_LOCAL::ReferenceOf<Vektu::GameObject>(fields.prototype);
    target.prototypeTexture =
        VEKTU_BINDING_UNIT_LOCAL::ReferenceOf<Texture2D>(fields.prototypeTexture);
    target.healthyColor = fields.healthyColor;
    target.dryColor = fields.dryColor;
    target.minWidth = fields.minWidth;
    target.maxWidth = fields.maxWidth;
    target.minHeight = fields.minHeight;
    target.maxHeight = fields.maxHeight;
    target.noiseSpread = fields.noiseSpread;
    target.bendFactor = fields.bendFactor;
    target.renderMode = fields.renderMode;
    // The script's boolean arrives as a byte, and any nonzero value is stored as 1: a byte of 255
    // becomes 1, and 0 stays 0.
    target.usePrototypeMesh = fields.usePrototypeMesh != 0 ? 1 : 0;
}

// Only the texture needs the barrier; the tile size and offset are copied as values.
void SplatPrototypeToMono(const SplatPrototype& source, MonoObject* target)
{
    MonoSplatPrototype& fields = VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoSplatPrototype>(target);
    VEKTU_BINDING_UNIT_LOCAL::SetReference(target, &fields.texture, source.texture);
    fields.tileSize = source.tileSize;
    fields.tileOffset = source.tileOffset;
}

// Tile size and offset are taken over as the script gave them, with no range test, so a zero size
// reaches the splat database unchanged.
void SplatPrototypeToCpp(MonoObject* source, SplatPrototype& target)
{
    const MonoSplatPrototype& fields =
        VEKTU_BINDING_UNIT_LOCAL::FieldsOf<MonoSplatPrototype>(source);
    target.texture = VEKTU_BINDING_UNIT_LOCAL::ReferenceOf<Texture2D>(fields.texture);
    target.tileSize = fields.tileSize;
    target.tileOffset = fields.tileOffset;
}

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Asks the manager on every call and keeps no copy, so a getter uses the class pointers the
// manager holds at that moment.
const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

// The element class and the converter must belong to the same record type. The converter writes
// through a mirror struct, and with another class it would write its fields at the wrong places.
MonoArray* TerrainData_Get_Custom_PropDetailPrototypes(Reference<TerrainData> self)
{
    return VectorToMonoClassArray(self.GetReference().GetDetailDatabase().GetDetailPrototypes(),
                                  Classes().detailPrototype, &DetailPrototypeToMono);
}

// The script's array replaces the list as a whole; there is no call here that changes a single
// prototype.
void TerrainData_Set_Custom_PropDetailPrototypes(Reference<TerrainData> self, MonoArray* array)
{
    // The asset is resolved before the array is read, so a destroyed asset is reported ahead of
    // any fault in the elements.
    TerrainData& terrain = self.GetReference();
    // The conversion is an argument of the set, so it has to finish first. If the second of three
    // prototypes has a bad render mode, the set is never reached and the database keeps its former
    // list.
    terrain.GetDetailDatabase().SetDetailPrototypes(
        MonoClassArrayToVector<DetailPrototype>(array, &DetailPrototypeToCpp));
}

MonoArray* TerrainData_Get_Custom_PropTreePrototypes(Reference<TerrainData> self)
{
    return VectorToMonoClassArray(self.GetReference().GetTreeDatabase().GetTreePrototypes(),
                                  Classes().treePrototype, &TreePrototypeToMono);
}

// TreePrototypeToCpp has no check of its own, so a prototype with an empty prefab is passed on to
// the database with reference ID 0.
void TerrainData_Set_Custom_PropTreePrototypes(Reference<TerrainData> self, MonoArray* array)
{
    TerrainData& terrain = self.GetReference();
    terrain.GetTreeDatabase().SetTreePrototypes(
        MonoClassArrayToVector<TreePrototype>(array, &TreePrototypeToCpp));
}

MonoArray* TerrainData_Get_Custom_PropSplatPrototypes(Reference<TerrainData> self)
{
    return VectorToMonoClassArray(self.GetReference().GetSplatDatabase().GetSplatPrototypes(),
                                  Classes().splatPrototype, &SplatPrototypeToMono);
}

// Follows the same order as the other two setters: resolve the asset, convert the array, then
// store.
void TerrainData_Set_Custom_PropSplatPrototypes(Reference<TerrainData> self, MonoArray* array)
{
    TerrainData& terrain = self.GetReference();
    terrain.GetSplatDatabase().SetSplatPrototypes(
        MonoClassArrayToVector<SplatPrototype>(array, &SplatPrototypeToCpp));
}

// Each line ties a script method name to its native function and yields the
// Register_VektuEngine_TerrainData_ function named in the array below.
VEKTU_ENGINE_REGISTRAR(TerrainData, get_detailPrototypes,
                       TerrainData_Get_Custom_PropDetailPrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_detailPrototypes,
                       TerrainData_Set_Custom_PropDetailPrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_treePrototypes, TerrainData_Get_Custom_PropTreePrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_treePrototypes, TerrainData_Set_Custom_PropTreePrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_splatPrototypes, TerrainData_Get_Custom_PropSplatPrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_splatPrototypes, TerrainData_Set_Custom_PropSplatPrototypes)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TerrainData_get_detailPrototypes,
    Register_VektuEngine_TerrainData_set_detailPrototypes,
    Register_VektuEngine_TerrainData_get_treePrototypes,
    Register_VektuEngine_TerrainData_set_treePrototypes,
    Register_VektuEngine_TerrainData_get_splatPrototypes,
    Register_VektuEngine_TerrainData_set_splatPrototypes,
};
// A new call takes three edits: its registrar line, its entry in the array and this number. The
// build stops when the array and the number disagree.
static_assert(std::size(kRegistrars) == 6, "every internal call of the prototype lists");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the array on for registration, so it has to come after the array's definition.
VEKTU_BINDING_UNIT(kRegistrars);
