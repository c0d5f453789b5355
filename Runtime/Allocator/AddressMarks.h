#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Reserves a zeroed leaf of this many bytes from the system, which commits its pages only as
// they are written; null when it cannot.
uint8_t* ReserveAddressMarkLeaf(size_t bytes);
void ReleaseAddressMarkLeaf(uint8_t* leaf, size_t bytes);

// One byte for every 2^GranuleBits-aligned user-space address (bits GranuleBits to 46 of a 64-bit
// address), set while something lives at that address: the allocators mark their live blocks or
// chunks here, so that they can answer exactly whether they own a pointer. The bytes of each
// 2^LeafAddressBits of addresses form one leaf, reserved when first needed and committed by the
// system page by page as marks are written; leaves stay for as long as the marks do, which for
// the allocators' process-wide marks is the life of the process. Marks are made constant (zero)
// initialised, so they work before any constructor of the program runs.
//
// Any thread may mark, unmark and ask at any time without a lock: each byte stands for one
// address only, whose owner (the allocator that hands out or takes back what lives there) alone
// writes it, and every write stores the whole byte, so no two owners share a read-modify-write.
// The owner orders its own uses of an address; an answer about an address that another thread
// is handing out or taking back at that moment may be either.
template <int GranuleBits, int LeafAddressBits>
class AddressMarks
{
public:
    // The address bits covered; an address above them is never marked.
    static const int kAddressBits = 47;
    static const int kGranuleBits = GranuleBits;

    constexpr AddressMarks() = default;
    AddressMarks(const AddressMarks&) = delete;
    AddressMarks& operator=(const AddressMarks&) = delete;

    // False when the address cannot be marked (not aligned to the granule, above the covered
    // bits, or no memory for its leaf).
    bool Mark(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (!IsRepresentable(address))
            return false;
        uint8_t* leaf = m_Leaves[LeafIndex(address)].load(std::memory_order_acquire);
        if (leaf == nullptr && (leaf = CreateLeaf(LeafIndex(address))) == nullptr)
            return false;
        Store(leaf + ByteIndex(address), 1);
        return true;
    }
    // Unmarks a marked address; false, with nothing changed, for one that was not marked.
    bool Unmark(const void* ptr)
    {
        uint8_t* mark = FindMark(reinterpret_cast<uintptr_t>(ptr));
        if (mark == nullptr || Load(mark) == 0)
            return false;
        Store(mark, 0);
        return true;
    }
    bool IsMarked(const void* ptr) const
    {
        const uint8_t* mark = FindMark(reinterpret_cast<uintptr_t>(ptr));
        return mark != nullptr && Load(mark) != 0;
    }

private:
    static const int kLeafCount = 1 << (kAddressBits - LeafAddressBits);
    static const size_t kLeafBytes = size_t{1} << (LeafAddressBits - GranuleBits);

    static bool IsRepresentable(uintptr_t address)
    {
        return (address & ((uintptr_t{1} << GranuleBits) - 1)) == 0 &&
               (address >> kAddressBits) == 0;
    }
    static size_t LeafIndex(uintptr_t address) { return address >> LeafAddressBits; }
    static size_t ByteIndex(uintptr_t address)
    {
        return (address >> GranuleBits) & (kLeafBytes - 1);
    }
    static uint8_t Load(const uint8_t* mark)
    {
        return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(mark))
            .load(std::memory_order_relaxed);
    }
    static void Store(uint8_t* mark, uint8_t value)
    {
        std::atomic_ref<uint8_t>(*mark).store(value, std::memory_order_relaxed);
    }
    // The mark of a representable address whose leaf exists, else null.
    uint8_t* FindMark(uintptr_t address) const
    {
        if (!IsRepresentable(address))
            return nullptr;
        uint8_t* leaf = m_Leaves[LeafIndex(address)].load(std::memory_order_acquire);
        return leaf != nullptr ? leaf + ByteIndex(address) : nullptr;
    }
    // Reserves the leaf, or takes the one another thread reserved first; null without memory.
    // Out of line: it runs once per leaf.
    __attribute__((noinline)) uint8_t* CreateLeaf(size_t index)
    {
        uint8_t* leaf = ReserveAddressMarkLeaf(kLeafBytes);
        if (leaf == nullptr)
            return nullptr;
        uint8_t* expected = nullptr;
        if (m_Leaves[index].compare_exchange_strong(expected, leaf, std::memory_order_acq_rel))
            return leaf;
        ReleaseAddressMarkLeaf(leaf, kLeafBytes);
        return expected;
    }

    std::atomic<uint8_t*> m_Leaves[kLeafCount] = {};
};
