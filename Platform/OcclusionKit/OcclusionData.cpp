/*
 * Loads baked visibility data from a byte buffer into a Data object and reads and writes gate
 * states as single bits. Loading runs in a fixed order: the header is checked first, its counts
 * and offsets then bound the reading of cells, gates and objects, and last the visibility bits are
 * copied and the gates of each cell are listed. A failure at any check gives the caller null and,
 * if asked for, a reason. The accessors of the finished Data do no range checks, so they rely on
 * the indices having been checked here.
 */
#include "Platform/OcclusionKit/OcclusionData.h"

#include "Platform/OcclusionKit/OcclusionDataFormat.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace OcclusionKit
{
namespace
{
using namespace Format;

// Reads the stored bytes, every read checked against their end.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size)
        : m_Bytes(bytes)
        , m_Size(size)
    {
    }

    // Builds the value from the highest byte down, so the result does not depend on the machine's
    // byte order: bytes 01 02 00 00 give 0x201. It does no bounds check; the caller must already
    // know that offset + 4 is within the data, from the header size test or from HoldsSection.
    uint32_t Word(size_t offset) const
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_Bytes[offset + static_cast<size_t>(i)];
        return value;
    }
    float Float(size_t offset) const
    {
        const uint32_t word = Word(offset);
        float value;
        // Copying the bits avoids reading an integer through a float pointer, which the language
        // does not allow.
        std::memcpy(&value, &word, sizeof(value));
        return value;
    }
    // A box whose corners are finite and in order.
    bool ReadBox(size_t offset, Box& box) const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            box.min[axis] = Float(offset + 4 * static_cast<size_t>(axis));
            box.max[axis] = Float(offset + 12 + 4 * static_cast<size_t>(axis));
            // The finite test is needed besides the order test, because any comparison with NaN is
            // false and would let it through. A flat box, with min equal to max, is accepted.
            if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis]) ||
                box.min[axis] > box.max[axis])
                return false;
        }
        return true;
    }
    // A section of count entries of that size at the offset, wholly after the header and inside
    // the data.
    bool HoldsSection(uint32_t offset, uint64_t count, size_t entrySize) const
    {
        // Computed in 64 bits so that a large offset or count cannot wrap around and seem to fit.
        // An empty section still needs an aligned offset between the header's end and the data's
        // end.
        const uint64_t end = static_cast<uint64_t>(offset) + count * entrySize;
        return offset % 4 == 0 && offset >= kHeaderSize && end <= m_Size;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
};

// Returning false lets a check store its reason and leave in one statement.
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

std::string Count(uint64_t value)
{
    return std::to_string(value);
}

bool ReadHeader(const Reader& reader, size_t size, uint32_t header[kHeaderWordCount],
                std::string* error)
{
    // Must come before the loop below, since Word would read past the end of shorter data.
    if (size < kHeaderSize)
        return Fail(error, "the data is truncated (" + Count(size) + " bytes, the header needs " +
                               Count(kHeaderSize) + ")");
    for (int word = 0; word < kHeaderWordCount; ++word)
        header[word] = reader.Word(4 * static_cast<size_t>(word));
    if (header[kMagicWord] != kMagic)
        return Fail(error, "the data does not start with the occlusion data mark");
    if (header[kVersionWord] != kVersion)
        return Fail(error, "version " + Count(header[kVersionWord]) + " is not supported");
    // An exact match, so data with extra bytes at the end is refused as well as data cut short.
    if (header[kTotalSizeWord] != size)
        return Fail(error, "the data is " + Count(size) + " bytes, its header says " +
                               Count(header[kTotalSizeWord]));
    const struct
    {
        HeaderWord count;
        const char* name;
    } counts[] = {{kCellCountWord, "cell"}, {kGateCountWord, "gate"}, {kObjectCountWord, "object"}};
    for (const auto& entry : counts)
        if (header[entry.count] > kMaxCount)
            return Fail(error, std::string("the ") + entry.name + " count " +
                                   Count(header[entry.count]) + " is too large");
    // With 3 cells and 10 objects a set takes (10 + 7) / 8 = 2 bytes, so the section must be 6
    // bytes. The count limit above keeps the product within 2^37, which fits in 64 bits; one too
    // large for the 32-bit header word simply fails to match.
    const uint64_t expectedVisibility =
        static_cast<uint64_t>(header[kCellCountWord]) * VisibilitySetSize(header[kObjectCountWord]);
    if (header[kVisibilitySizeWord] != expectedVisibility)
        return Fail(error, "the visibility sets hold " + Count(header[kVisibilitySizeWord]) +
                               " bytes, " + Count(header[kCellCountWord]) + " cells of " +
                               Count(header[kObjectCountWord]) + " objects need " +
                               Count(expectedVisibility));
    const struct
    {
        HeaderWord offset;
        uint64_t count;
        size_t entrySize;
        const char* name;
    } sections[] = {
        {kCellsOffsetWord, header[kCellCountWord], kBoxSize, "cells"},
        {kGatesOffsetWord, header[kGateCountWord], kGateSize, "gates"},
        {kObjectsOffsetWord, header[kObjectCountWord], kObjectSize, "objects"},
        {kVisibilityOffsetWord, header[kVisibilitySizeWord], 1, "visibility sets"},
    };
    for (const auto& section : sections)
        if (!reader.HoldsSection(header[section.offset], section.count, section.entrySize))
            return Fail(error, std::string("the ") + section.name + " at offset " +
                                   Count(header[section.offset]) + " do not fit in the data");
    return true;
}

// Call only after ReadHeader has succeeded: the resizes and offsets here rely on its limits and
// section checks. Cells come before gates because a gate's cell numbers are checked against the
// cell count.
bool ReadSections(const Reader& reader, const uint32_t header[kHeaderWordCount],
                  std::vector<Box>& cells, std::vector<Gate>& gates, std::vector<Object>& objects,
                  std::string* error)
{
    cells.resize(header[kCellCountWord]);
    for (size_t i = 0; i < cells.size(); ++i)
        if (!reader.ReadBox(header[kCellsOffsetWord] + i * kBoxSize, cells[i]))
            return Fail(error, "cell " + Count(i) + " is not a box");
    gates.resize(header[kGateCountWord]);
    for (size_t i = 0; i < gates.size(); ++i)
    {
        const size_t at = header[kGatesOffsetWord] + i * kGateSize;
        Gate& gate = gates[i];
        if (!reader.ReadBox(at, gate.box))
            return Fail(error, "gate " + Count(i) + " is not a box");
        gate.cells[0] = reader.Word(at + kBoxSize);
        gate.cells[1] = reader.Word(at + kBoxSize + 4);
        gate.userID = reader.Word(at + kBoxSize + 8);
        for (uint32_t cell : gate.cells)
            if (cell >= cells.size())
                return Fail(error, "gate " + Count(i) + " names cell " + Count(cell) + " of " +
                                       Count(cells.size()));
        // ReachCells crosses a gate by taking the cell that is not the current one, so a gate
        // needs two different cells. It also means a gate is listed only once per cell in
        // m_CellGates.
        if (gate.cells[0] == gate.cells[1])
            return Fail(error,
                        "gate " + Count(i) + " joins cell " + Count(gate.cells[0]) + " to itself");
    }
    objects.resize(header[kObjectCountWord]);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const size_t at = header[kObjectsOffsetWord] + i * kObjectSize;
        objects[i].userID = reader.Word(at);
        if (!reader.ReadBox(at + 4, objects[i].bounds))
            return Fail(error, "object " + Count(i) + " has bounds that are not a box");
    }
    return true;
}
} // namespace

// The cell must be in range, as nothing is checked here. With 2-byte sets, cell 3 starts at byte
// 6.
const uint8_t* Data::GetCellVisibility(int cell) const
{
    return m_Visibility.data() + static_cast<size_t>(cell) * m_VisibilitySetSize;
}

// The caller owns the result and gives it back through FreeData. A null pointer with size 0 gets
// past the first test and is then refused by ReadHeader as truncated, before any byte is read.
Data* DataLoader::LoadFromBuffer(const void* bytes, size_t size, std::string* error)
{
    if (bytes == nullptr && size != 0)
    {
        Fail(error, "no data");
        return nullptr;
    }
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    const Reader reader(source, size);
    uint32_t header[kHeaderWordCount];
    if (!ReadHeader(reader, size, header, error))
        return nullptr;
    // Held by a unique_ptr until the end, so a failure in ReadSections frees the partly filled
    // object.
    std::unique_ptr<Data> data(new Data);
    if (!ReadSections(reader, header, data->m_Cells, data->m_Gates, data->m_Objects, error))
        return nullptr;
    data->m_VisibilitySetSize = VisibilitySetSize(header[kObjectCountWord]);
    const uint8_t* visibility = source + header[kVisibilityOffsetWord];
    data->m_Visibility.assign(visibility, visibility + header[kVisibilitySizeWord]);
    data->m_CellGates.resize(data->m_Cells.size());
    // Turns the gate list around for the walk in ReachCells: gate 5 between cells 0 and 2 is added
    // to the lists of both. Each list ends up in rising gate order.
    for (size_t gate = 0; gate < data->m_Gates.size(); ++gate)
        for (uint32_t cell : data->m_Gates[gate].cells)
            data->m_CellGates[cell].push_back(static_cast<int>(gate));
    data->m_Bytes.assign(source, source + size);
    return data.release();
}

void DataLoader::FreeData(Data* data)
{
    delete data;
}

void GateStateVector::SetState(int gate, bool open)
{
    if (gate < 0 || static_cast<size_t>(gate) / 8 >= m_Bytes)
        return;
    // Gate 11 is bit 3 of byte 1, so its mask is 0x08; the other seven gates in the byte keep
    // their state.
    const uint8_t bit = static_cast<uint8_t>(1U << (gate % 8));
    if (open)
        m_Buffer[gate / 8] |= bit;
    else
        m_Buffer[gate / 8] &= static_cast<uint8_t>(~bit);
}

bool GateStateVector::GetState(int gate) const
{
    // The limit is by whole bytes: a 1-byte buffer covers gates 0 to 7, and gate 8 reads as open.
    // An empty vector with a null buffer returns here without touching the pointer.
    if (gate < 0 || static_cast<size_t>(gate) / 8 >= m_Bytes)
        return true;
    return (m_Buffer[gate / 8] & (1U << (gate % 8))) != 0;
}
} // namespace OcclusionKit
