#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

// Keeps the view ID batches of one device and tells which player an allocated view ID belongs
// to. The server hands out batches of m_BatchSize IDs, in order, and records each batch's owner;
// a device allocates from the batches it was fed, in order of arrival. Batch b covers the IDs
// b * size to b * size + size - 1, except that batch 0 starts at 1: ID 0 is the unassigned ID.
// No batch reaches past the largest ID the wire form holds.
class NetworkViewIDAllocator
{
public:
    struct AvailableBatch
    {
        // The next ID to hand out, and how many are left.
        uint32_t first;
        uint32_t count;
    };

    // What AllocateBatch answers once every batch of the ID space is handed out.
    static constexpr uint32_t kNoBatch = 0xFFFFFFFFU;

    NetworkViewIDAllocator();

    // Starts over with the given batch size, reserve and player indices (the client's own, or
    // -1 on the server). A batch size below 1, or one whose first batch does not fit in the ID
    // space, is refused and reported, and nothing changes: a peer's message carries the size.
    bool Clear(int batchSize, int minimumViewIDs, int serverPlayer, int clientPlayer);

    // Server only: the next batch, owned by the player from now on; kNoBatch when none is left.
    uint32_t AllocateBatch(int player);
    // The batch's IDs become available here; a batch outside the ID space is refused, as is a
    // batch a client was already given.
    bool FeedAvailableBatchOnServer(uint32_t batch);
    bool FeedAvailableBatchOnClient(uint32_t batch);

    // The next available ID, or the unassigned ID when none is left.
    NetworkViewID AllocateViewID();
    // How many more batches to ask for so that the available and requested IDs reach the
    // reserve; 0 when they do.
    int ShouldRequestMoreBatches() const;
    // The player an ID belongs to: scene IDs are the server's; on a client, allocated IDs are
    // its own within its batches and the server's outside them; on the server, the owner of the
    // ID's batch, or -1 for a batch never handed out.
    int FindOwner(const NetworkViewID& viewID) const;

    // Server only: how many batches the player was handed.
    int CountBatchesOwnedBy(int player) const;
    // Batches asked for and not received yet; the caller counts requests and arrivals.
    void AddRequestedBatches(int count) { m_RequestedBatches += count; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    void SetMinimumViewIDs(int count) { m_MinimumViewIDs = count; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    int GetBatchSize() const { return m_BatchSize; }

private:
    // Whether the whole batch lies within the IDs the wire form holds.
    bool BatchFits(uint32_t batch) const;
    void AddRange(uint32_t first, uint32_t count);

    std::vector<int32_t> m_BatchOwner;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<AvailableBatch> m_AvailableBatches;
    int32_t m_BatchSize;
    int32_t m_MinimumViewIDs;
    int32_t m_RequestedBatches;
    int32_t m_ClientPlayer;
    int32_t m_ServerPlayer;
};
