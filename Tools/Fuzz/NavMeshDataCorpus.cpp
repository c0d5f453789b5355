#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"
#include "Tools/NavMeshTileWriter/NavMeshHostileVariants.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the navigation mesh fuzzer into the folder given as the argument: the
// tile writer's fixtures and the damaged copies the library refuses (those of the grid are left
// out: they are the other fixtures' faults, in larger files).
namespace
{
void Write(const std::string& folder, const std::string& name,
           const std::vector<unsigned char>& bytes)
{
    std::string file;
    for (char c : name)
        file += (c == ' ' || c == '/') ? '-' : c;
    std::ofstream out(folder + "/" + file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    for (const NamedNavMeshFixture& fixture : AllNavMeshFixtures())
    {
        NavMeshWriterOutput mesh;
        std::string error;
        if (!WriteNavMesh(fixture.input, &mesh, &error))
            return 1;
        Write(folder, fixture.name, mesh.set);
        if (fixture.name == "Grid")
            continue;
        for (const NavMeshHostileVariant& variant : MakeNavMeshHostileVariants(mesh))
            Write(folder, fixture.name + "-" + variant.name, variant.set);
    }
    return 0;
}
