#pragma once

#include <string>

class Mesh;

// The engine's built-in primitive meshes, generated with positions, normals and texture
// coordinates, every triangle wound clockwise seen from outside (the device's front face), one
// sub-mesh of a triangle list:
//   "Cube.fbx"      a unit cube around the origin, four vertices a face;
//   "Plane.fbx"     10 x 10 units in the xz plane facing up, 11 x 11 vertices;
//   "Sphere.fbx"    radius 0.5, 24 segments by 16 rings;
//   "Cylinder.fbx"  radius 0.5 and height 2 along y, 20 sides, capped;
//   "Capsule.fbx"   radius 0.5 and height 2 along y, hemispherical ends.
// The "New-" names of the resource table get the same shapes. Bounds are set.
class PrimitiveMeshes
{
public:
    // False for a name that is no primitive.
    static bool Generate(const std::string& resourceName, Mesh& mesh);
};
