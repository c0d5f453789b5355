#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The occlusion kit: a level's precomputed visibility as cells (boxes the camera can stand in),
// gates between two cells (doors and windows that open and close) and baked objects, with the
// set of objects each cell can see. Our own layer, with no outside dependency; the format is
// OcclusionDataFormat.h.
namespace OcclusionKit
{
struct Box
{
    float min[3];
    float max[3];
};

struct Gate
{
    Box box;
    uint32_t cells[2];
    uint32_t userID;
};

struct Object
{
    uint32_t userID;
    Box bounds;
};

// Loaded occlusion data: a checked copy of the stored bytes and what was read from them. It
// never points into the bytes it was loaded from.
class Data
{
public:
    int GetObjectCount() const { return static_cast<int>(m_Objects.size()); }
    uint32_t GetObjectUserID(int object) const { return m_Objects[object].userID; }
    int GetGateCount() const { return static_cast<int>(m_Gates.size()); }
    uint32_t GetGateUserID(int gate) const { return m_Gates[gate].userID; }
    // Bytes of a gate state buffer: one bit per gate.
    size_t GetGateStateSize() const { return (m_Gates.size() + 7) / 8; }
    // The stored bytes, exactly as loaded.
    size_t GetSize() const { return m_Bytes.size(); }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }

    int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
    const Box& GetCell(int cell) const { return m_Cells[cell]; }
    const Gate& GetGate(int gate) const { return m_Gates[gate]; }
    const Object& GetObject(int object) const { return m_Objects[object]; }
    // The gates that touch the cell.
    const std::vector<int>& GetCellGates(int cell) const { return m_CellGates[cell]; }
    // The cell's set: one bit per object.
    const uint8_t* GetCellVisibility(int cell) const;
    size_t GetVisibilitySetSize() const { return m_VisibilitySetSize; }

private:
    friend class DataLoader;

    std::vector<uint8_t> m_Bytes;
    std::vector<Box> m_Cells;
    std::vector<Gate> m_Gates;
    std::vector<Object> m_Objects;
    std::vector<std::vector<int>> m_CellGates;
    std::vector<uint8_t> m_Visibility;
    size_t m_VisibilitySetSize = 0;
};

class DataLoader
{
public:
    // Checks every count, offset, size, index and box against the bytes before anything is
    // kept. Null, with the reason in *error (when given), for data that does not hold.
    static Data* LoadFromBuffer(const void* bytes, size_t size, std::string* error);
    static void FreeData(Data* data);
};

// One bit per gate in a buffer the caller owns (1: open); the vector never clears it.
class GateStateVector
{
public:
    GateStateVector(uint8_t* buffer, size_t bytes)
        : m_Buffer(buffer)
        , m_Bytes(bytes)
    {
    }
    // Gates beyond the buffer are ignored.
    void SetState(int gate, bool open);
    // Beyond the buffer: open.
    bool GetState(int gate) const;

private:
    uint8_t* m_Buffer;
    size_t m_Bytes;
};
} // namespace OcclusionKit
