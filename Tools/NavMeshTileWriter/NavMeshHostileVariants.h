#pragma once

#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <string>
#include <vector>

// Damaged copies of a written set blob, each with the status init_tiles must answer: wrong magic
// or version, truncation at every field, lying counts, indices out of range, a duplicate
// location, a taken slot and too many polygons for the polygon bits.
struct NavMeshHostileVariant
{
    std::string name;
    std::vector<unsigned char> set;
    NavStatus expected;
};

std::vector<NavMeshHostileVariant> MakeNavMeshHostileVariants(const NavMeshWriterOutput& mesh);
