#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <string>
#include <vector>

// A user of a mesh as filters and renderers are: linked into the mesh's object users, it notes
// each mesh message it gets ("OnDidModifyMesh", ...) and runs its hook. Registered under a class
// ID that no class of the player uses.

class MeshUserForTests : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(MeshUserForTests, Vektu::Component)

public:
    MeshUserForTests(MemLabelId label, ObjectCreationMode mode);
    ~MeshUserForTests() override;
    static void InitializeClass();
    static void CleanupClass() {}

    // Links this user into the mesh's users.
    void Use(Mesh& mesh);
    // The messages since the last call, emptied.
    std::vector<std::string> TakeMessages();

    void Record(const char* message);

    ListNode<Object> node;
    std::vector<std::string> messages;
    void (*hook)(MeshUserForTests& user, const char* message) = nullptr;
};

// A new run-time mesh as code makes one: produced, reset and awoken.
Mesh* NewMesh();
void DestroyMesh(Mesh* mesh);

// A quad in the xy plane from (x0, y0) to (x1, y1): four positions, two list triangles
// (0 1 2, 2 1 3) in sub-mesh 0.
void MakeQuad(Mesh& mesh, float x0, float y0, float x1, float y1);
// That quad with normals along -z (towards a camera looking along +z) and texture coordinates 0
// to 1 from corner to corner in both sets.
void MakeLitQuad(Mesh& mesh, float x0, float y0, float x1, float y1);
// A cube of that side around the origin: four vertices a face with the face's normal and
// texture coordinates 0 to 1 in both sets, each face two list triangles wound clockwise seen from
// outside, in sub-mesh 0.
void MakeCube(Mesh& mesh, float side);

// The list triangles of a grid of cells x cells quads over (cells + 1) x (cells + 1) vertices
// numbered row by row: each quad's corners a (row, column), b to its right, c below a and d below
// b make (a c b) and (b c d).
std::vector<uint16_t> GridTriangles(int cells);

// The mesh's stored form and a mesh read back from it (awoken as loaded).
std::vector<uint8_t> StoredBytes(Mesh& mesh);
Mesh* ReadStoredMesh(const std::vector<uint8_t>& bytes);
