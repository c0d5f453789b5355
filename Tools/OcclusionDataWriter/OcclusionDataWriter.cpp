/*
 * Packs a description of cells, gates, objects and visibility into one block of bytes, and can
 * build a simple grid level to pack. The block holds a header, then the cells, gates, objects and
 * one visibility set per cell. Each offset function adds the size of the section before it to that
 * section's offset, so WriteOcclusionData has to append the sections in the same order and with
 * the same record sizes, or the offsets in the header point to the wrong place.
 */
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include "Platform/OcclusionKit/OcclusionDataFormat.h"

#include <cstring>

namespace
{
using namespace OcclusionKit::Format;

// Writes the low byte first whatever the machine's own order: 0x11223344 becomes 44 33 22 11.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    // Copies the bits, as reading the float through a uint32_t pointer would be undefined. 1.0F
    // gives 0x3F800000.
    std::memcpy(&word, &value, sizeof(word));
    PutWord(out, word);
}

// Has to append exactly kBoxSize bytes, since the offsets count with that size.
void PutBox(std::vector<uint8_t>& out, const OcclusionKit::Box& box)
{
    for (float value : box.min)
        PutFloat(out, value);
    for (float value : box.max)
        PutFloat(out, value);
}

size_t CellsOffset()
{
    return kHeaderSize;
}

size_t ObjectsOffset(const OcclusionDataDescription& description)
{
    return OcclusionGatesOffset(description) + description.gates.size() * kGateSize;
}

// Every cell has a set of the same size, even one for which the description lists no visibility.
size_t VisibilitySize(const OcclusionDataDescription& description)
{
    return description.cells.size() * VisibilitySetSize(description.objects.size());
}
} // namespace

size_t OcclusionGatesOffset(const OcclusionDataDescription& description)
{
    return CellsOffset() + description.cells.size() * kBoxSize;
}

size_t OcclusionVisibilityOffset(const OcclusionDataDescription& description)
{
    return ObjectsOffset(description) + description.objects.size() * kObjectSize;
}

std::vector<uint8_t> WriteOcclusionData(const OcclusionDataDescription& description)
{
    // The sizes come first because the header, written before the rest, already carries them.
    const size_t visibilityOffset = OcclusionVisibilityOffset(description);
    const size_t visibilitySize = VisibilitySize(description);
    // Padded so that a following record stays aligned.
    const size_t totalSize = (visibilityOffset + visibilitySize + 3) / 4 * 4;
    std::vector<uint8_t> out;
    out.reserve(totalSize);
    // The order of these words is part of the format. The total includes the padding at the end,
    // the visibility size does not.
    const uint32_t header[kHeaderWordCount] = {
        kMagic,
        kVersion,
        static_cast<uint32_t>(totalSize),
        static_cast<uint32_t>(description.cells.size()),
        static_cast<uint32_t>(description.gates.size()),
        static_cast<uint32_t>(description.objects.size()),
        static_cast<uint32_t>(CellsOffset()),
        static_cast<uint32_t>(OcclusionGatesOffset(description)),
        static_cast<uint32_t>(ObjectsOffset(description)),
        static_cast<uint32_t>(visibilityOffset),
        static_cast<uint32_t>(visibilitySize),
    };
    for (uint32_t word : header)
        PutWord(out, word);
    for (const OcclusionKit::Box& cell : description.cells)
        PutBox(out, cell);
    for (const OcclusionKit::Gate& gate : description.gates)
    {
        // A gate starts with its box and ends with its user ID, while an object below starts with
        // its user ID.
        PutBox(out, gate.box);
        PutWord(out, gate.cells[0]);
        PutWord(out, gate.cells[1]);
        PutWord(out, gate.userID);
    }
    for (const OcclusionKit::Object& object : description.objects)
    {
        PutWord(out, object.userID);
        PutBox(out, object.bounds);
    }
    const size_t setSize = VisibilitySetSize(description.objects.size());
    for (size_t cell = 0; cell < description.cells.size(); ++cell)
    {
        // One bit per object, starting from all clear: object 10 sets bit 2 of byte 1. A cell
        // beyond the end of the visibility list keeps an empty set, indices out of range are
        // skipped, and a repeated index sets the same bit again.
        std::vector<uint8_t> set(setSize, 0);
        if (cell < description.visibility.size())
            for (int object : description.visibility[cell])
                if (object >= 0 && static_cast<size_t>(object) < description.objects.size())
                    set[static_cast<size_t>(object) / 8] |=
                        static_cast<uint8_t>(1U << (object % 8));
        out.insert(out.end(), set.begin(), set.end());
    }
    // Adds up to three zero bytes to reach a multiple of 4: 101 bytes become 104, and 104 stay as
    // they are.
    out.resize(totalSize, 0);
    return out;
}

OcclusionKit::Box OcclusionBox(float minX, float minY, float minZ, float maxX, float maxY,
                               float maxZ)
{
    return OcclusionKit::Box{{minX, minY, minZ}, {maxX, maxY, maxZ}};
}

// Lays out the cells row by row with x running fastest, so a cell's index is z * cellsX + x, which
// the gates rely on. A grid of 3 by 2 has 6 cells and 7 gates, 4 along x and 3 along z. A count of
// zero or less in either direction gives an empty level.
OcclusionDataDescription MakeOcclusionGridLevel(int cellsX, int cellsZ, float cellSize,
                                                int objectsPerCell)
{
    OcclusionDataDescription level;
    const float height = 4.0F;
    const float door = 0.5F;
    for (int z = 0; z < cellsZ; ++z)
    {
        for (int x = 0; x < cellsX; ++x)
        {
            const float x0 = static_cast<float>(x) * cellSize;
            const float z0 = static_cast<float>(z) * cellSize;
            // Taken before the push, so it is the index of the cell being added.
            const uint32_t cell = static_cast<uint32_t>(level.cells.size());
            level.cells.push_back(OcclusionBox(x0, 0.0F, z0, x0 + cellSize, height, z0 + cellSize));
            std::vector<int> sees;
            for (int i = 0; i < objectsPerCell; ++i)
            {
                // Dividing by one more than the count keeps the centres off the cell's sides:
                // three objects in a cell 8 wide stand 2, 4 and 6 from its edge.
                const float step = cellSize / static_cast<float>(objectsPerCell + 1);
                const float ox = x0 + step * static_cast<float>(i + 1);
                const float oz = z0 + cellSize * 0.5F;
                // A cell lists only its own objects as visible, not those beyond its gates.
                sees.push_back(static_cast<int>(level.objects.size()));
                level.objects.push_back(OcclusionKit::Object{
                    static_cast<uint32_t>(level.objects.size()),
                    OcclusionBox(ox - 0.25F, 0.0F, oz - 0.25F, ox + 0.25F, 1.0F, oz + 0.25F)});
            }
            level.visibility.push_back(sees);
            const float midX = x0 + cellSize * 0.5F;
            const float midZ = z0 + cellSize * 0.5F;
            // Gates lead only to the next cell in x and in z, so each shared side gets one gate
            // and the outer sides none. The box reaches 0.1 into both cells. Along z the neighbour
            // is a whole row further, hence cell + cellsX.
            if (x + 1 < cellsX)
                level.gates.push_back(
                    OcclusionKit::Gate{OcclusionBox(x0 + cellSize - 0.1F, 0.0F, midZ - door,
                                                    x0 + cellSize + 0.1F, 3.0F, midZ + door),
                                       {cell, cell + 1},
                                       0});
            if (z + 1 < cellsZ)
                level.gates.push_back(
                    OcclusionKit::Gate{OcclusionBox(midX - door, 0.0F, z0 + cellSize - 0.1F,
                                                    midX + door, 3.0F, z0 + cellSize + 0.1F),
                                       {cell, cell + static_cast<uint32_t>(cellsX)},
                                       0});
        }
    }
    // Gate IDs go on after the object IDs so that the two never clash, and the number of objects
    // is known only now: with 6 objects the first gate gets 6.
    for (size_t gate = 0; gate < level.gates.size(); ++gate)
        level.gates[gate].userID = static_cast<uint32_t>(level.objects.size() + gate);
    return level;
}
