/*
 * Collects 32-bit values whose number is not known beforehand in a chain of growing cells, and
 * copies them into one block on request. StoreU32 fills the last cell and has OpenCell append
 * another when it is full; Collapse then walks the chain in storing order. A failed allocation
 * sets a flag that turns later stores into no-ops and makes Collapse return null, so a caller can
 * check once after many stores.
 */
#include "External/Stripkit/VektuCustomArray.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

CustomArray::CustomArray(size_t startSize)
    : m_StartSize(startSize < sizeof(uint32_t) ? sizeof(uint32_t) : startSize)
    , m_FirstCell(nullptr)
    , m_LastCell(nullptr)
    , m_Offset(0)
    , m_Collapsed(nullptr)
    , m_OutOfMemory(false)
{
}

CustomArray::~CustomArray()
{
    CustomCell* cell = m_FirstCell;
    while (cell != nullptr)
    {
        CustomCell* next = cell->next;
        VEKTU_FREE(kMemUtility, cell);
        cell = next;
    }
    VEKTU_FREE(kMemUtility, m_Collapsed);
}

bool CustomArray::OpenCell(size_t size)
{
    CustomCell* cell =
        static_cast<CustomCell*>(VEKTU_MALLOC(kMemUtility, sizeof(CustomCell) + size));
    if (cell == nullptr)
    {
        m_OutOfMemory = true;
        return false;
    }
    cell->next = nullptr;
    cell->size = size;
    cell->used = 0;
    if (m_LastCell != nullptr)
        m_LastCell->next = cell;
    else
        m_FirstCell = cell;
    m_LastCell = cell;
    return true;
}

void CustomArray::StoreU32(uint32_t value)
{
    if (m_OutOfMemory)
        return;
    if (m_LastCell == nullptr || m_LastCell->size - m_LastCell->used < sizeof(value))
    {
        // Doubling keeps the chain short: after a first cell of 4096 bytes, or 1024 values, comes
        // one of 8192.
        const size_t size = m_LastCell == nullptr ? m_StartSize : m_LastCell->size * 2;
        if (!OpenCell(size))
            return;
    }
    std::memcpy(m_LastCell->GetBytes() + m_LastCell->used, &value, sizeof(value));
    m_LastCell->used += sizeof(value);
    m_Offset += sizeof(value);
}

void* CustomArray::Collapse()
{
    // The block from an earlier call is freed here, so its pointer must not be used afterwards.
    VEKTU_FREE(kMemUtility, m_Collapsed);
    m_Collapsed = nullptr;
    if (m_Offset == 0 || m_OutOfMemory)
        return nullptr;
    uint8_t* collapsed = static_cast<uint8_t*>(VEKTU_MALLOC(kMemUtility, m_Offset));
    if (collapsed == nullptr)
    {
        m_OutOfMemory = true;
        return nullptr;
    }
    uint8_t* write = collapsed;
    for (const CustomCell* cell = m_FirstCell; cell != nullptr; cell = cell->next)
    {
        std::memcpy(write, cell->GetBytes(), cell->used);
        write += cell->used;
    }
    m_Collapsed = collapsed;
    return m_Collapsed;
}
