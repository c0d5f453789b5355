#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btSoftBody;

namespace physicskit
{
typedef std::vector<uint16_t, KitStlAllocator<uint16_t>> ClothIndices;

// Tearing a cloth body (for the kit's own sources only). The body's faces are the triangles, in
// the same order; its links along the triangles' edges are the ones that tear, those flagged as
// bending links only go when a vertex they hold splits.
namespace clothtearing
{
// Cuts every edge link stretched beyond factor times its rest length. A vertex whose triangles
// the cuts have separated into several groups keeps the first group and gives each other one a
// copy of itself, appended to the body, recorded in parents (one entry a vertex) and named in
// triangles in its place. False when a split needed a vertex beyond maxVertices: the cloth then
// tears no further: no link is cut while there is no room left.
bool TearOverstretchedLinks(btSoftBody& body, float factor, int maxVertices,
                            ClothIndices& triangles, ClothIndices& parents);
} // namespace clothtearing
} // namespace physicskit
