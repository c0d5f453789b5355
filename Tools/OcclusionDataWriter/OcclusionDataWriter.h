#pragma once

#include "Platform/OcclusionKit/OcclusionData.h"

#include <cstdint>
#include <vector>

// A level's occlusion data described as cells, gates, objects and what each cell sees, as a
// bake would produce it; tooling for test fixtures, the fuzz corpus and the benchmarks, never
// linked by the player. The writer stores the description as it is, sound or not, so that
// fixtures can hold the faults the kit must refuse.
struct OcclusionDataDescription
{
    std::vector<OcclusionKit::Box> cells;
    std::vector<OcclusionKit::Gate> gates;
    std::vector<OcclusionKit::Object> objects;
    // Per cell, the indices of the objects it sees; indices past the objects are dropped.
    std::vector<std::vector<int>> visibility;
};

// The stored bytes: the header, then cells, gates, objects and the visibility sets in that
// order.
std::vector<uint8_t> WriteOcclusionData(const OcclusionDataDescription& description);

// Where the writer puts the sections of a description, for fixtures that damage them.
size_t OcclusionGatesOffset(const OcclusionDataDescription& description);
size_t OcclusionVisibilityOffset(const OcclusionDataDescription& description);

// A box from its corners.
OcclusionKit::Box OcclusionBox(float minX, float minY, float minZ, float maxX, float maxY,
                               float maxZ);

// A generated level: cellsX by cellsZ square rooms of the given size on the ground (y 0 to 4),
// each joined to its neighbours by a door in the middle of the shared wall and holding
// objectsPerCell objects in a row, which only its own room sees. Door k's user ID is the object
// count plus k; object i's is i.
OcclusionDataDescription MakeOcclusionGridLevel(int cellsX, int cellsZ, float cellSize,
                                                int objectsPerCell);
