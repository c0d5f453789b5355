#pragma once

#include "Runtime/GameCode/RemapFunctorTempRemapTable.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

class Object;
class Transform;
namespace Vektu
{
class GameObject;
}

// Deep copies of objects. A game object, or a component, is copied with every component of its
// game object and, through its Transform, with all descendants; any other object is copied
// alone. Every copy is made by writing its source through the class's Transfer and reading the
// bytes back into a new object of the same class, so a class's stored fields are what is
// copied. References into the copied set then name the copies, references out of it keep their
// targets, and the structural links (components, parents, children) are built directly, so they
// mirror the source's order. Copies are run-time objects with new IDs; every copied game object
// is active, and the copied root has no parent. Main thread only.

// The copy of source named with "(Clone)" appended (for a component: its game object's name),
// awoken; null when it could not be made.
Object* CloneObject(Object& source);
// As CloneObject, with the copy's game object (if any) placed at the world position and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// As above without the awakening: remap receives the copied set, and the caller awakes it with
// AwakeAndActivateClonedObjects once it has finished with the copies.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation,
                          TempRemapTable& remap);

// Produces the copied set into remap, copies every source into its clone and answers the copy
// of source (null for a null source or a copy that could not be made). Nothing is named or
// awoken.
Object* CloneObjectImpl(Object* source, TempRemapTable& remap);
// Adds to remap every object the copy of source consists of, each with a new empty clone, and
// leaves the table sorted.
void CollectAndProduceClonedIsland(Object& source, TempRemapTable* remap);
// Produces the copy of a game object with its components, linked to it in the source's order,
// and, when the game object's transform is given, the copies of its children below the copied
// transform. Appends the pairs to remap unsorted. Answers the copied transform, null when no
// transform was given.
Transform* CollectAndProduceGameObjectHierarchy(Vektu::GameObject& gameObject, Transform* transform,
                                                TempRemapTable* remap);
// Produces the clone of one object and appends the pair to remap unsorted.
void CollectAndProduceSingleObject(Object& source, TempRemapTable* remap);
// A new object of the source's class, not yet filled; a script component gets the source's
// script. Null when the class cannot be made.
Object* ProduceClone(Object& source);
// Clears the hide flags of every clone of remap and awakes them all as objects made at run
// time: assets first, then rigid bodies, game objects and components, terrain data and script
// components last, each group in ascending source order.
void AwakeAndActivateClonedObjects(const TempRemapTable& remap);
// The game object itself, a component's game object, or null.
Vektu::GameObject* GetGameObjectPtr(Object& object);
