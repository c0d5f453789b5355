/*
 * Builds meshes in memory and stores each one twice through the file writer, once with compression
 * 0 and once with a nonzero level, one mesh per file. The object model has to be started before
 * the first mesh is produced. One mesh object serves both writes of its pair, since only its
 * compression setting changes between them. A failed write does not stop the run but shows in the
 * exit code.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>

// Writes the seed corpus of the mesh fuzzer into the folder given as the argument: the data
// builder's primitive meshes, each stored uncompressed and compressed, and a skinned mesh with
// two sub-meshes (a list and a strip) and every channel, both ways.

namespace
{
Mesh* NewMesh()
{
    return static_cast<Mesh*>(
        Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
}

// Vertex 0 is the tip of a pyramid and vertices 1 to 4 are its base corners. Each channel array
// has one entry per position, so a vertex added here needs an entry in all of them.
void MakeSkinned(Mesh& mesh)
{
    const Vector3f positions[5] = {Vector3f(0, 1, 0), Vector3f(-1, 0, -1), Vector3f(1, 0, -1),
                                   Vector3f(1, 0, 1), Vector3f(-1, 0, 1)};
    const Vector3f normals[5] = {Vector3f(0, 1, 0), Vector3f(0, 0, -1), Vector3f(1, 0, 0),
                                 Vector3f(0, 0, 1), Vector3f(-1, 0, 0)};
    const Vector4f tangents[5] = {Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, -1), Vector4f(0, 0, 1, 1),
                                  Vector4f(-1, 0, 0, 1), Vector4f(0, 0, -1, -1)};
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 0, 0, 255),
                                   ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                   ColorRGBA32(255, 255, 0, 128)};
    const Vector2f uv[5] = {Vector2f(0.5F, 1), Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 0),
                            Vector2f(1, 0)};
    mesh.SetName("Skinned");
    mesh.SetVertices(positions, 5);
    mesh.SetNormals(normals, 5);
    mesh.SetTangents(tangents, 5);
    mesh.SetColors(colors, 5);
    mesh.SetUv(0, uv, 5);
    mesh.SetUv(1, uv, 5);
    mesh.SetSubMeshCount(2);
    const uint16_t sides[12] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4};
    // Read as a strip, this gives triangles 1 2 4 and 2 4 3, which cover the square base. In the
    // order 1, 2, 3, 4 the two triangles would overlap and leave a quarter open.
    const uint16_t base[4] = {1, 2, 4, 3};
    mesh.SetTriangles(sides, 12, 0, false);
    mesh.SetTriangles(base, 4, 1, true);
    Matrix4x4f poses[3];
    for (int i = 0; i < 3; ++i)
        poses[i].SetTranslate(Vector3f(0, float(-i), 0));
    mesh.SetBindposes(poses, 3);
    BoneInfluence skin[5];
    // The weights of a vertex add up to 1, and the modulo keeps bone indices below the three bind
    // poses. Vertex 2 gets bones 2, 0, 1, 2, so one bone can fill two slots.
    for (int i = 0; i < 5; ++i)
    {
        skin[i].weight[0] = 0.4F;
        skin[i].weight[1] = 0.3F;
        skin[i].weight[2] = 0.2F;
        skin[i].weight[3] = 0.1F;
        for (int k = 0; k < 4; ++k)
            skin[i].boneIndex[k] = (i + k) % 3;
    }
    mesh.SetBoneWeights(skin, 5);
}

// The mesh keeps the level set here, so each call sets it, even to 0. Every nonzero level gets the
// same suffix: two such levels under one name would land in one file.
bool WriteSeed(const std::string& folder, const std::string& name, Mesh& mesh, int compression)
{
    mesh.SetMeshCompression(static_cast<uint8_t>(compression));
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(Mesh), mesh);
    return writer.WriteToFile(folder + "/" + name + (compression != 0 ? ".compressed" : ""));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MeshCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    bool written = true;
    for (const char* name : {"Cube.fbx", "Plane.fbx", "Sphere.fbx", "Cylinder.fbx", "Capsule.fbx"})
    {
        Mesh* mesh = NewMesh();
        PrimitiveMeshes::Generate(name, *mesh);
        // WriteSeed stands left of && so that it still runs after an earlier failure.
        for (int compression : {0, 1})
            written = WriteSeed(argv[1], name, *mesh, compression) && written;
        DestroySingleObject(mesh);
    }
    Mesh* skinned = NewMesh();
    MakeSkinned(*skinned);
    for (int compression : {0, 2})
        written = WriteSeed(argv[1], "skinned", *skinned, compression) && written;
    DestroySingleObject(skinned);
    return written ? 0 : 1;
}
