// Native side of VektuEngine.Random: the generator scripts share. Nothing else in the engine
// draws from it, and it is not locked: scripts run on the main thread.
#include "Runtime/Math/Rand.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <ctime>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Seeded from the clock when the static objects are constructed. On platforms where time() counts
// whole seconds, two runs started within the same second begin with the same sequence unless a
// script sets a seed.
Rand gScriptingRand(static_cast<uint32_t>(time(nullptr)));

// No copy of the last seed is kept in this unit; the getter reads the generator itself.
int Random_Get_Custom_PropSeed()
{
    return static_cast<int>(gScriptingRand.x);
}

void Random_Set_Custom_PropSeed(int value)
{
    // A negative seed is taken as its unsigned word: -1 becomes 4294967295. The generator is
    // shared, so this affects the draws of every script.
    gScriptingRand.SetSeed(static_cast<uint32_t>(value));
}

// The float arguments select the floating-point form of RangedRandom.
float Random_CUSTOM_Range(float min, float max)
{
    return RangedRandom(gScriptingRand, min, max);
}

// Same native name as in Range; the int arguments select the integer form. The bounds are passed
// on in the order given.
int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    return RangedRandom(gScriptingRand, min, max);
}

// Reading this property is a draw from the shared generator, so an extra read shifts the results
// that follow.
float Random_Get_Custom_PropValue()
{
    return Random01(gScriptingRand);
}

// The vector goes out through the pointer, which must be writable; the same holds for the three
// getters below.
void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f* value)
{
    *value = RandomPointInsideUnitSphere(gScriptingRand);
}

void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3f* value)
{
    *value = RandomUnitVector(gScriptingRand);
}

void Random_CUSTOM_GetRandomUnitCircle(Vector2f* output)
{
    *output = RandomPointInsideUnitCircle(gScriptingRand);
}

void Random_CUSTOM_INTERNAL_get_rotation(Quaternionf* value)
{
    *value = RandomQuaternion(gScriptingRand);
}

// Property accessors are registered under their get_ and set_ names.
VEKTU_ENGINE_REGISTRAR(Random, get_seed, Random_Get_Custom_PropSeed)
VEKTU_ENGINE_REGISTRAR(Random, set_seed, Random_Set_Custom_PropSeed)
VEKTU_ENGINE_REGISTRAR(Random, Range, Random_CUSTOM_Range)
VEKTU_ENGINE_REGISTRAR(Random, RandomRangeInt, Random_CUSTOM_RandomRangeInt)
VEKTU_ENGINE_REGISTRAR(Random, get_value, Random_Get_Custom_PropValue)
VEKTU_ENGINE_REGISTRAR(Random, INTERNAL_get_insideUnitSphere,
                       Random_CUSTOM_INTERNAL_get_insideUnitSphere)
VEKTU_ENGINE_REGISTRAR(Random, INTERNAL_get_onUnitSphere, Random_CUSTOM_INTERNAL_get_onUnitSphere)
VEKTU_ENGINE_REGISTRAR(Random, GetRandomUnitCircle, Random_CUSTOM_GetRandomUnitCircle)
VEKTU_ENGINE_REGISTRAR(Random, INTERNAL_get_rotation, Random_CUSTOM_INTERNAL_get_rotation)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Random_get_seed,
    Register_VektuEngine_Random_set_seed,
    Register_VektuEngine_Random_Range,
    Register_VektuEngine_Random_RandomRangeInt,
    Register_VektuEngine_Random_get_value,
    Register_VektuEngine_Random_INTERNAL_get_insideUnitSphere,
    Register_VektuEngine_Random_INTERNAL_get_onUnitSphere,
    Register_VektuEngine_Random_GetRandomUnitCircle,
    Register_VektuEngine_Random_INTERNAL_get_rotation,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
