#pragma once

#include "Runtime/Math/Vector3f.h"

class Object;

// Stored legacy particle values come from files and bundles: a value the simulation cannot use is
// replaced, with one warning naming the class and the field, and the object is kept.

// A non-finite value becomes the fallback; a negative one becomes 0 unless it may be negative.
void RepairStoredFloat(const Object& owner, const char* field, float& value, float fallback,
                       bool mayBeNegative);
// A vector with a non-finite component becomes the fallback.
void RepairStoredVector(const Object& owner, const char* field, Vector3f& value,
                        const Vector3f& fallback);
