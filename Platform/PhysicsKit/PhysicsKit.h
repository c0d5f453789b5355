#pragma once

// The physics kit: the one header through which the engine reaches physics. Everything the kit
// is made of stands behind these declarations; the simulation library beneath it is never seen
// by its callers.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BodyDescription.h"
#include "Platform/PhysicsKit/ByteStream.h"
#include "Platform/PhysicsKit/CcdSkeleton.h"
#include "Platform/PhysicsKit/Cloth.h"
#include "Platform/PhysicsKit/ClothMesh.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/Cooking.h"
#include "Platform/PhysicsKit/DistanceJoint.h"
#include "Platform/PhysicsKit/Joint.h"
#include "Platform/PhysicsKit/JointDescription.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/MemoryCallbacks.h"
#include "Platform/PhysicsKit/MessageSink.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SixAxisJoint.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
