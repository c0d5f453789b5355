#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <utility>
#include <vector>

class Mesh;

// The geometry of a mesh asset as a description gives it, applied through the mesh's own
// editing operations, so the asset is written by its own transfer like any mesh:
//
//     asset Mesh "Pyramid"
//         vertices = [0 1 0, -1 0 -1, 1 0 -1, 0 0 1]
//         normals = [...]          3 numbers a vertex
//         colors = [...]           4 numbers (0 to 1) a vertex
//         uv = [...]               2 numbers a vertex; uv2 likewise
//         triangles = [0 1 2, ...] a sub-mesh as a triangle list; one line per sub-mesh
//         strip = [0 1 2 3]        a sub-mesh as a triangle strip
//         bindposes = [...]        16 numbers a bone, row by row
//         boneWeights = [...]      4 weights then 4 bone indices a vertex
//         compression = 1          0 stores it uncompressed, 1 to 3 compressed
//
// Numbers may be grouped in brackets as the reader likes; only their count matters. Fields of
// other names are stored fields, set by the caller. Bounds are computed from the
// vertices.
class MeshGeometryDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;

    static bool IsGeometryField(const std::string& path);
    // Applies the geometry fields to a fresh mesh, leaving the others out. Mistakes are appended
    // to *errors as (line, what).
    static void Apply(const std::vector<FieldAssignment>& fields, Mesh& mesh, Errors* errors);
};
