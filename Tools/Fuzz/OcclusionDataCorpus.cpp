#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the occlusion data fuzzer into the folder given as the argument:
// levels the writer makes (two rooms, generated grids, a level without gates or objects) and the
// faults the loader refuses: cell indices out of range, a gate joining a cell to itself, a
// visibility set of the wrong size and a truncated copy.
namespace
{
OcclusionDataDescription TwoRooms()
{
    OcclusionDataDescription rooms;
    rooms.cells = {OcclusionBox(0, 0, 0, 10, 4, 10), OcclusionBox(10, 0, 0, 20, 4, 10)};
    rooms.gates = {OcclusionKit::Gate{OcclusionBox(9.9F, 0, 4, 10.1F, 3, 6), {0, 1}, 3}};
    rooms.objects = {OcclusionKit::Object{0, OcclusionBox(4, 0, 4, 6, 2, 6)},
                     OcclusionKit::Object{1, OcclusionBox(14, 0, 4, 16, 2, 6)},
                     OcclusionKit::Object{2, OcclusionBox(18, 0, 8, 19, 2, 9)}};
    rooms.visibility = {{0}, {1, 2}};
    return rooms;
}

void Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    Write(folder, "two-rooms", WriteOcclusionData(TwoRooms()));
    Write(folder, "grid-3x2", WriteOcclusionData(MakeOcclusionGridLevel(3, 2, 8.0F, 2)));
    Write(folder, "grid-9x9", WriteOcclusionData(MakeOcclusionGridLevel(9, 9, 4.0F, 1)));
    OcclusionDataDescription bare;
    bare.cells = {OcclusionBox(0, 0, 0, 1, 1, 1)};
    Write(folder, "bare", WriteOcclusionData(bare));

    OcclusionDataDescription outOfRange = TwoRooms();
    outOfRange.gates[0].cells[1] = 7;
    Write(folder, "gate-cell-out-of-range", WriteOcclusionData(outOfRange));
    OcclusionDataDescription toItself = TwoRooms();
    toItself.gates[0].cells[1] = 0;
    Write(folder, "gate-to-itself", WriteOcclusionData(toItself));
    std::vector<uint8_t> wrongSets = WriteOcclusionData(TwoRooms());
    // The visibility size word.
    wrongSets[40] = 7;
    Write(folder, "visibility-wrong-size", wrongSets);
    std::vector<uint8_t> truncated = WriteOcclusionData(TwoRooms());
    truncated.resize(truncated.size() / 2);
    Write(folder, "truncated", truncated);
    return 0;
}
