#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

class Rigidbody;

// The record of a rigid body whose pose the frame update interpolates or extrapolates: its pose
// before the last fixed step. While disabled (its pose was set from outside the simulation since
// that step) the frame update leaves the body alone; every fixed step clears the flag. Owned by
// its body, listed by the physics manager.
struct InterpolationInfo : public ListNode_
{
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body = nullptr;
    int disabled = 1;
};
