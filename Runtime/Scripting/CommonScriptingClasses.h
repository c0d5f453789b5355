/*
 * Keeps one table of script classes and methods and expands it twice, so that the record and the
 * code filling it cannot drift apart. Each row names its kind through a macro parameter: the
 * struct passes macros that declare a pointer per row, and FillCommonScriptingClasses passes
 * macros that look the row up and store the result. A new row therefore creates both the field and
 * its lookup, except for a SPECIAL row, which also needs a line in FillSpecialSlots. The fill has
 * to run before a slot is of use, since a fresh or cleared record holds only nulls.
 */
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// The managed classes and helper methods native code uses, looked up by name once after every
// assembly load and then read from fixed slots. A missing required entry is reported and stays
// null; a missing optional one stays null silently, and its users test it before use.
//
// Each row: the slot, then how it is found.
//   ENGINE_CLASS(slot, name, required)       class of namespace "VektuEngine" in the engine image
//   CORLIB_CLASS(slot, namespace, name)      class of the class library core
//   ENGINE_METHOD(slot, class, name, required) static method of a "VektuEngine" class
//   SPECIAL(slot)                            filled by hand (enum base, float array, the unused
//                                            slot, the social platform classes)
#define VEKTU_COMMON_SCRIPTING_CLASSES(ENGINE_CLASS, CORLIB_CLASS, ENGINE_METHOD, SPECIAL)         \
    ENGINE_CLASS(monoBehaviour, "MonoBehaviour", true)                                             \
    ENGINE_CLASS(component, "Component", true)                                                     \
    ENGINE_CLASS(scriptableObject, "ScriptableObject", true)                                       \
    ENGINE_CLASS(vector2, "Vector2", true)                                                         \
    ENGINE_CLASS(vector3, "Vector3", true)                                                         \
    ENGINE_CLASS(vector4, "Vector4", true)                                                         \
    ENGINE_CLASS(rect, "Rect", true)                                                               \
    ENGINE_CLASS(quaternion, "Quaternion", true)                                                   \
    ENGINE_CLASS(matrix4x4, "Matrix4x4", true)                                                     \
    ENGINE_CLASS(bounds, "Bounds", true)                                                           \
    ENGINE_CLASS(resolution, "Resolution", true)                                                   \
    ENGINE_CLASS(particle, "Particle", true)                                                       \
    ENGINE_CLASS(color, "Color", true)                                                             \
    ENGINE_CLASS(color32, "Color32", true)                                                         \
    ENGINE_CLASS(raycastHit, "RaycastHit", false)                                                  \
    ENGINE_CLASS(animationState, "AnimationState", false)                                          \
    ENGINE_CLASS(collider, "Collider", false)                                                      \
    ENGINE_CLASS(camera, "Camera", true)                                                           \
    ENGINE_CLASS(renderTexture, "RenderTexture", true)                                             \
    ENGINE_CLASS(layerMask, "LayerMask", true)                                                     \
    ENGINE_CLASS(serializeField, "SerializeField", true)                                           \
    SPECIAL(enumClass)                                                                             \
    CORLIB_CLASS(iEnumerator, "System.Collections", "IEnumerator")                                 \
    CORLIB_CLASS(uInt16, "System", "UInt16")                                                       \
    CORLIB_CLASS(uInt32, "System", "UInt32")                                                       \
    CORLIB_CLASS(int16, "System", "Int16")                                                         \
    CORLIB_CLASS(int32, "System", "Int32")                                                         \
    CORLIB_CLASS(byte, "System", "Byte")                                                           \
    CORLIB_CLASS(string, "System", "String")                                                       \
    CORLIB_CLASS(floatSingle, "System", "Single")                                                  \
    CORLIB_CLASS(floatDouble, "System", "Double")                                                  \
    ENGINE_CLASS(waitForSeconds, "WaitForSeconds", true)                                           \
    ENGINE_CLASS(waitForFixedUpdate, "WaitForFixedUpdate", true)                                   \
    ENGINE_CLASS(waitForEndOfFrame, "WaitForEndOfFrame", true)                                     \
    ENGINE_CLASS(assetBundleCreateRequest, "AssetBundleCreateRequest", true)                       \
    ENGINE_CLASS(www, "WWW", false)                                                                \
    SPECIAL(unused)                                                                                \
    ENGINE_CLASS(mesh, "Mesh", false)                                                              \
    ENGINE_CLASS(coroutine, "Coroutine", true)                                                     \
    ENGINE_CLASS(collision, "Collision", false)                                                    \
    ENGINE_CLASS(contactPoint, "ContactPoint", false)                                              \
    ENGINE_CLASS(controllerColliderHit, "ControllerColliderHit", false)                            \
    ENGINE_CLASS(event, "Event", true)                                                             \
    ENGINE_CLASS(engineObject, "Object", true)                                                     \
    ENGINE_CLASS(hideInInspector, "HideInInspector", true)                                         \
    ENGINE_CLASS(serializePrivateVariables, "SerializePrivateVariables", true)                     \
    ENGINE_CLASS(rpc, "RPC", false)                                                                \
    ENGINE_CLASS(hostData, "HostData", false)                                                      \
    ENGINE_CLASS(bitStream, "BitStream", false)                                                    \
    ENGINE_CLASS(networkPlayer, "NetworkPlayer", false)                                            \
    ENGINE_CLASS(networkViewID, "NetworkViewID", false)                                            \
    ENGINE_CLASS(networkMessageInfo, "NetworkMessageInfo", false)                                  \
    ENGINE_CLASS(guiStyle, "GUIStyle", true)                                                       \
    ENGINE_CLASS(animationCurve, "AnimationCurve", true)                                           \
    ENGINE_CLASS(keyframe, "Keyframe", true)                                                       \
    ENGINE_CLASS(boneWeight, "BoneWeight", true)                                                   \
    ENGINE_METHOD(invokeMember, "SetupCoroutine", "InvokeMember", true)                            \
    ENGINE_METHOD(invokeStatic, "SetupCoroutine", "InvokeStatic", true)                            \
    ENGINE_METHOD(getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents", true)   \
    ENGINE_METHOD(checkIsEditorScript, "AttributeHelperEngine", "CheckIsEditorScript", true)       \
    ENGINE_METHOD(extractStackTrace, "StackTraceUtility", "ExtractStackTrace", true)               \
    ENGINE_METHOD(extractStringFromExceptionInternal, "StackTraceUtility",                         \
                  "ExtractStringFromExceptionInternal", true)                                      \
    ENGINE_METHOD(postprocessStacktrace, "StackTraceUtility", "PostprocessStacktrace", true)       \
    ENGINE_METHOD(callLogCallback, "Application", "CallLogCallback", true)                         \
    ENGINE_METHOD(cullAllTerrains, "Terrain", "CullAllTerrains", false)                            \
    ENGINE_METHOD(cullAllTerrainsShadowCaster, "Terrain", "CullAllTerrainsShadowCaster", false)    \
    ENGINE_CLASS(detailPrototype, "DetailPrototype", false)                                        \
    ENGINE_CLASS(treePrototype, "TreePrototype", false)                                            \
    ENGINE_CLASS(treeInstance, "TreeInstance", false)                                              \
    ENGINE_CLASS(splatPrototype, "SplatPrototype", false)                                          \
    ENGINE_CLASS(animationEvent, "AnimationEvent", true)                                           \
    ENGINE_CLASS(assetBundleRequest, "AssetBundleRequest", true)                                   \
    ENGINE_CLASS(asyncOperation, "AsyncOperation", true)                                           \
    ENGINE_CLASS(cacheIndex, "CacheIndex", true)                                                   \
    ENGINE_CLASS(cachedFile, "CachedFile", false)                                                  \
    ENGINE_CLASS(idList, "IDList", true)                                                           \
    ENGINE_CLASS(guiEvent, "Event", true)                                                          \
    ENGINE_CLASS(imageEffectOpaque, "ImageEffectOpaque", true)                                     \
    ENGINE_CLASS(imageEffectTransformsToLDR, "ImageEffectTransformsToLDR", true)                   \
    ENGINE_METHOD(setBeginGUIArguments, "GUIUtility", "SetBeginGUIArguments", false)               \
    ENGINE_METHOD(beginGUI, "GUIUtility", "BeginGUI", false)                                       \
    ENGINE_METHOD(endGUI, "GUIUtility", "EndGUI", false)                                           \
    ENGINE_METHOD(beginTabControlSearch, "GUIUtility", "BeginTabControlSearch", false)             \
    ENGINE_METHOD(endTabControlSearch, "GUIUtility", "EndTabControlSearch", false)                 \
    ENGINE_METHOD(internal_GetKeyboardControl, "GUIUtility", "Internal_GetKeyboardControl", true)  \
    ENGINE_METHOD(internal_SetKeyboardControl, "GUIUtility", "Internal_SetKeyboardControl", true)  \
    ENGINE_METHOD(beginWindows, "GUI", "BeginWindows", false)                                      \
    ENGINE_METHOD(endWindows, "GUI", "EndWindows", false)                                          \
    SPECIAL(floatSingleArray)                                                                      \
    SPECIAL(gameCenterPlatform)                                                                    \
    SPECIAL(gcScoreData)                                                                           \
    SPECIAL(gcAchievementData)                                                                     \
    SPECIAL(gcAchievementDescriptionData)                                                          \
    SPECIAL(gcUserProfileData)

// The record itself: 94 pointer-sized slots in the order of the table.
struct CommonScriptingClasses
{
// Serves both ENGINE_CLASS and CORLIB_CLASS rows, since either kind ends up as a class pointer.
// The variadic part swallows whatever the lookup needs and the declaration does not: the vector3
// row becomes MonoClass* vector3 = nullptr, and its "Vector3" and true are dropped. The
// initializer makes a record that was never filled read as null instead of garbage.
#define VEKTU_COMMON_CLASS_SLOT(slot, ...)  MonoClass* slot = nullptr;
// Method rows carry three values after the slot (class, method name, required flag), which are
// dropped here as well. The separate pointer type lets the compiler refuse a class slot where a
// method is expected.
#define VEKTU_COMMON_METHOD_SLOT(slot, ...) MonoMethod* slot = nullptr;
// Special rows hold nothing but the slot, so this macro has no variadic part, which older language
// standards would not let a call leave out. The eight special slots are class pointers, the unused
// one included; a method filled by hand would need a row kind of its own.
#define VEKTU_COMMON_SPECIAL_SLOT(slot)     MonoClass* slot = nullptr;
    // The macros go by position: engine classes, library classes, engine methods, specials, with
    // the class macro given twice. Slot names become field names and must be unique, but lookup
    // names need not be: event and guiEvent both look up "Event". Fields follow row order, so
    // inserting a row shifts the offsets of those after it, and code using the record must be
    // rebuilt together. With 8-byte pointers monoBehaviour sits at byte 0, component at 8 and the
    // last slot, gcUserProfileData, at 93 * 8 = 744.
    VEKTU_COMMON_SCRIPTING_CLASSES(VEKTU_COMMON_CLASS_SLOT, VEKTU_COMMON_CLASS_SLOT,
                                   VEKTU_COMMON_METHOD_SLOT, VEKTU_COMMON_SPECIAL_SLOT)
#undef VEKTU_COMMON_CLASS_SLOT
#undef VEKTU_COMMON_METHOD_SLOT
#undef VEKTU_COMMON_SPECIAL_SLOT
};

// Written by hand, not derived from the table, so it has to change along with the number of rows.
// A row counts whatever its kind and whether or not its lookup succeeds. Adding one without
// raising this to 95 stops the build at the assertion below.
const int kCommonScriptingClassSlotCount = 94;
// Compares bytes, not names: with 8-byte pointers the record must take 94 * 8 = 752 bytes, with
// 4-byte pointers 376. A row added or dropped changes the total and fails the build. Two swapped
// rows leave it as it was and pass, so the order of the table is not checked here.
static_assert(sizeof(CommonScriptingClasses) == kCommonScriptingClassSlotCount * sizeof(void*),
              "one pointer-sized slot per common class or method");

// A declaration is enough, as the manager is only passed by reference here; the source file
// includes the full class for its lookups. The manager hands this record out through
// GetCommonClasses, so including its header here could form a cycle.
class MonoManager;

// Fills every slot from the manager's loaded assemblies.
void FillCommonScriptingClasses(CommonScriptingClasses& classes, MonoManager& manager);
// Overwrites each slot with null; the managed classes themselves are not released, only the
// pointers are forgotten. Users that test a slot then take their not-found path: with bitStream
// null, CreateScriptBitStream returns null and SerializeMono skips the script's callback. A refill
// needs no clear first, because FillCommonScriptingClasses assigns every slot itself, the unused
// one included.
void ClearCommonScriptingClasses(CommonScriptingClasses& classes);
