/*
 * Keeps objects findable by instance ID while one thread changes the table and others read it
 * without a lock. Insert and Remove work on the current table; Insert goes through Place, and
 * through Grow when the table passes half full, while Remove closes gaps in place. Find tries one
 * plain probe and falls back to FindBesideRemoval, which uses m_Version to tell whether a removal
 * moved entries under it. Insert, Remove and Grow must not overlap one another, as they read
 * shared state with relaxed loads and write it back.
 */
#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>
#include <new>

namespace
{
const int kMinimumBits = 4;
const int kMaximumBits = 31;
const size_t kSlotAlignment = 64;
// The table's header takes one cache line before its slots.
const size_t kHeaderBytes = 64;

// The smallest table that holds this many entries at most half full.
int BitsFor(size_t entries)
{
    // For 100 entries the loop stops at 8 bits: 2^7 = 128 covers them, so the table gets 256 slots
    // and first grows at the 129th entry.
    int bits = kMinimumBits;
    while (bits < kMaximumBits && (size_t{1} << (bits - 1)) < entries)
        ++bits;
    return bits;
}
} // namespace

InstanceIdToObjectPtrHashMap::InstanceIdToObjectPtrHashMap(size_t expectedSize)
    : m_Version(0)
    , m_Count(0)
{
    Table* table = AllocateTable(BitsFor(expectedSize));
    // Without memory for the expected size the table starts at its smallest.
    if (table == nullptr)
        table = AllocateTable(kMinimumBits);
    m_Table.store(table, std::memory_order_relaxed);
}

InstanceIdToObjectPtrHashMap::~InstanceIdToObjectPtrHashMap()
{
    // Walks from the current table back through those it replaced. The link is read before the
    // free because it lies inside the freed block. No lookup may still be running.
    for (Table* table = m_Table.load(std::memory_order_relaxed); table != nullptr;)
    {
        Table* replaced = table->replaced;
        VEKTU_FREE(kMemSTL, table);
        table = replaced;
    }
}

InstanceIdToObjectPtrHashMap::Table* InstanceIdToObjectPtrHashMap::AllocateTable(int bits)
{
    static_assert(sizeof(Table) <= kHeaderBytes && kHeaderBytes % alignof(Slot) == 0);
    const size_t slotBytes = sizeof(Slot) << bits;
    void* memory = VEKTU_MALLOC_ALIGNED(kMemSTL, kHeaderBytes + slotBytes, kSlotAlignment);
    if (memory == nullptr)
        return nullptr;
    // The slots start 64 bytes into a block aligned to 64, so they begin on a cache line of their
    // own.
    Slot* slots = reinterpret_cast<Slot*>(static_cast<char*>(memory) + kHeaderBytes);
    memset(static_cast<void*>(slots), 0, slotBytes);
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    // With 4 bits the mask is 15 and the shift 28, so HomeSlot keeps the top 4 bits of the 32-bit
    // product and gives 0 to 15.
    return new (memory) Table{mask, 32 - bits, bits, nullptr, slots};
}

void InstanceIdToObjectPtrHashMap::Store(Slot& slot, int instanceID, Object* object)
{
    std::atomic_ref<int>(slot.instanceID).store(kEmptyKey, std::memory_order_relaxed);
    // Released after the emptying: a lookup that reads this object sees the slot's old ID gone.
    std::atomic_ref<Object*>(slot.object).store(object, std::memory_order_release);
    // Pairs with the acquire in LoadID: a probe that finds this ID also sees the object stored
    // before it.
    std::atomic_ref<int>(slot.instanceID).store(instanceID, std::memory_order_release);
}

Object* InstanceIdToObjectPtrHashMap::FindBesideRemoval(int instanceID) const
{
    for (;;)
    {
        const uint32_t version = m_Version.load(std::memory_order_acquire);
        // An odd count means that a removal is moving entries, so a miss now would prove nothing.
        if ((version & 1) != 0)
            continue;
        Object* object = nullptr;
        const Slot* slot = m_Table.load(std::memory_order_acquire)->FindSlot(instanceID);
        if (slot != nullptr && !LoadObjectOf(*slot, instanceID, object))
            continue;
        // Keeps the slot reads ahead of the second version read. If one of them saw a removal's
        // write, that read sees the changed count and the loop goes round again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_Version.load(std::memory_order_relaxed) == version)
            return object;
    }
}

void InstanceIdToObjectPtrHashMap::Place(Table& table, int instanceID, Object* object)
{
    // Ends only because a slot is free; Insert keeps at least one empty.
    uint32_t slot = table.HomeSlot(instanceID);
    while (LoadID(table.slots[slot]) != kEmptyKey)
        slot = (slot + 1) & table.mask;
    Store(table.slots[slot], instanceID, object);
}

bool InstanceIdToObjectPtrHashMap::Grow()
{
    Table* old = m_Table.load(std::memory_order_relaxed);
    if (old->bits >= kMaximumBits)
        return false;
    Table* table = AllocateTable(old->bits + 1);
    if (table == nullptr)
        return false;
    // Every entry is placed anew, since its home slot now depends on one more bit of the hash. The
    // old array is only read, so lookups still probing it are undisturbed.
    for (uint32_t slot = 0; slot <= old->mask; ++slot)
        if (const int instanceID = LoadID(old->slots[slot]); instanceID != kEmptyKey)
            Place(*table, instanceID, LoadObject(old->slots[slot]));
    table->replaced = old;
    // The release comes after the slots and the link are written, so no lookup sees a half-filled
    // table.
    m_Table.store(table, std::memory_order_release);
    return true;
}

bool InstanceIdToObjectPtrHashMap::Insert(int instanceID, Object* object)
{
    // ID 0 is turned away first because FindSlot would match it with an empty slot.
    if (instanceID == kEmptyKey ||
        m_Table.load(std::memory_order_relaxed)->FindSlot(instanceID) != nullptr)
        return false;
    const size_t count = m_Count.load(std::memory_order_relaxed);
    // With 16 slots the ninth entry triggers growth (18 > 16). If growth fails, entries are
    // accepted up to 15, which leaves the one empty slot that ends the loops in Place and Remove.
    const uint32_t mask = m_Table.load(std::memory_order_relaxed)->mask;
    // Past half full the table grows; when it cannot, it fills up to its last free slot.
    if (2 * (count + 1) > size_t{mask} + 1 && !Grow() && count == mask)
        return false;
    // The table is loaded again because Grow may have replaced it.
    Place(*m_Table.load(std::memory_order_relaxed), instanceID, object);
    m_Count.store(count + 1, std::memory_order_relaxed);
    return true;
}

bool InstanceIdToObjectPtrHashMap::Remove(int instanceID, const Object* object)
{
    // An empty slot has ID 0 and a null object, so Remove(0, nullptr) would otherwise match one
    // and lower the count.
    if (instanceID == kEmptyKey)
        return false;
    const Table& table = *m_Table.load(std::memory_order_relaxed);
    Slot* const slots = table.slots;
    const Slot* found = table.FindSlot(instanceID);
    if (found == nullptr || LoadObject(*found) != object)
        return false;
    uint32_t hole = static_cast<uint32_t>(found - slots);
    const uint32_t version = m_Version.load(std::memory_order_relaxed);
    // The count turns odd before any slot changes, and the fence keeps the slot writes behind it.
    m_Version.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // Every later entry of the run that the hole would cut off from its home slot moves into
    // the hole, which moves on to where that entry was.
    for (uint32_t slot = (hole + 1) & table.mask;; slot = (slot + 1) & table.mask)
    {
        const int movingID = LoadID(slots[slot]);
        if (movingID == kEmptyKey)
            break;
        const uint32_t home = table.HomeSlot(movingID);
        // Compares the entry's distance from its home with its distance from the hole. With mask
        // 15, hole 5 and slot 7, an entry with home 4 moves (3 >= 2) and one with home 6 stays (1
        // < 2), as it would land before its home. Masking keeps this right across the end of the
        // array.
        if (((slot - home) & table.mask) >= ((slot - hole) & table.mask))
        {
            Store(slots[hole], movingID, LoadObject(slots[slot]));
            hole = slot;
        }
    }
    // Only the last hole is emptied; the earlier ones were filled by moved entries.
    Store(slots[hole], kEmptyKey, nullptr);
    m_Version.store(version + 2, std::memory_order_release);
    m_Count.store(m_Count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    return true;
}
