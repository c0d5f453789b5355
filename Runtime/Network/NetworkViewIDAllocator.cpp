/*
 * Deals out view IDs from numbered batches of equal size, and finds an ID's player by dividing the
 * ID by that size. AllocateBatch only records an owner; a device can use the IDs once the batch is
 * fed to it, and AllocateViewID then drains the ranges from the front. Batch numbers have a
 * meaning only under one batch size, so Clear drops every batch when it sets the size.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>

NetworkViewIDAllocator::NetworkViewIDAllocator()
    : m_BatchSize(0)
    , m_MinimumViewIDs(0)
    , m_RequestedBatches(0)
    , m_ClientPlayer(-1)
    , m_ServerPlayer(0)
{
    // Replaces the batch size of 0 from the initialiser list, by which FindOwner and
    // ShouldRequestMoreBatches would divide.
    Clear(50, 100, 0, -1);
}

bool NetworkViewIDAllocator::Clear(int batchSize, int minimumViewIDs, int serverPlayer,
                                   int clientPlayer)
{
    // Tested before any field changes. Batch 0 ends at batchSize - 1, so 536870912 is the largest
    // size accepted.
    if (batchSize < 1 || static_cast<uint64_t>(batchSize) - 1 > NetworkViewID::kMaxAllocatedID)
    {
        ErrorString(Format("A view ID batch size of %d is refused.", batchSize));
        return false;
    }
    m_BatchSize = batchSize;
    m_MinimumViewIDs = minimumViewIDs;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_BatchOwner.clear();
    m_ReceivedBatches.clear();
    m_AvailableBatches.clear();
    m_RequestedBatches = 0;
    return true;
}

bool NetworkViewIDAllocator::BatchFits(uint32_t batch) const
{
    // Worked out in 64 bits because the product can pass 32. With a size of 50, batch 10737417
    // ends at 536870899 and is the last that fits.
    const uint64_t last =
        (static_cast<uint64_t>(batch) + 1) * static_cast<uint64_t>(m_BatchSize) - 1;
    return last <= NetworkViewID::kMaxAllocatedID;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int player)
{
    // A batch's number is its index in m_BatchOwner, so entries must not be removed or reordered.
    const uint32_t batch = static_cast<uint32_t>(m_BatchOwner.size());
    if (!BatchFits(batch))
    {
        ErrorString("Every view ID batch has been handed out.");
        return kNoBatch;
    }
    m_BatchOwner.push_back(player);
    return batch;
}

void NetworkViewIDAllocator::AddRange(uint32_t first, uint32_t count)
{
    // With a batch size of 1, batch 0 has nothing left once ID 0 is skipped. An empty range must
    // not be stored, as AllocateViewID would wrap its count.
    if (count > 0)
        m_AvailableBatches.push_back(AvailableBatch{first, count});
}

bool NetworkViewIDAllocator::FeedAvailableBatchOnServer(uint32_t batch)
{
    if (!BatchFits(batch))
        return false;
    const uint32_t size = static_cast<uint32_t>(m_BatchSize);
    // With a size of 50, batch 0 gives 1 to 49 and batch 3 gives 150 to 199.
    if (batch == 0)
        AddRange(1, size - 1);
    else
        AddRange(batch * size, size);
    return true;
}

bool NetworkViewIDAllocator::FeedAvailableBatchOnClient(uint32_t batch)
{
    // Taking a batch twice would hand out the same IDs twice.
    if (!BatchFits(batch) || std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) !=
                                 m_ReceivedBatches.end())
    {
        ErrorString(Format("The view ID batch %u is refused.", batch));
        return false;
    }
    m_ReceivedBatches.push_back(batch);
    const uint32_t size = static_cast<uint32_t>(m_BatchSize);
    AddRange(batch * size, size);
    return true;
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    NetworkViewID viewID;
    if (m_AvailableBatches.empty())
        return viewID;
    AvailableBatch& front = m_AvailableBatches.front();
    viewID.SetAllocatedID(front.first);
    ++front.first;
    // Dropping a range as it runs out keeps at least one ID in each stored range, so the front can
    // be used unchecked.
    if (--front.count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    return viewID;
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    // Batches on their way count as available, so a repeated call does not ask for them again.
    int64_t total = static_cast<int64_t>(m_BatchSize) * m_RequestedBatches;
    for (const AvailableBatch& batch : m_AvailableBatches)
        total += batch.count;
    if (total >= m_MinimumViewIDs)
        return 0;
    // Rounds up. With a size of 50 and a reserve of 100, a total of 0 gives 99 / 50 + 1 = 2
    // batches, and a total of 80 gives 19 / 50 + 1 = 1.
    const int64_t batches = (m_MinimumViewIDs - total - 1) / m_BatchSize + 1;
    return static_cast<int>(std::min<int64_t>(batches, INT_MAX));
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.IsSceneID())
        return m_ServerPlayer;
    const uint32_t batch = viewID.GetID() / static_cast<uint32_t>(m_BatchSize);
    // Having received a batch is what marks a client here; otherwise the owner table answers. With
    // a size of 50, ID 163 lies in batch 3.
    if (!m_ReceivedBatches.empty())
    {
        const bool received = std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(),
                                        batch) != m_ReceivedBatches.end();
        return received ? m_ClientPlayer : m_ServerPlayer;
    }
    return batch < m_BatchOwner.size() ? m_BatchOwner[batch] : -1;
}

int NetworkViewIDAllocator::CountBatchesOwnedBy(int player) const
{
    return static_cast<int>(std::count(m_BatchOwner.begin(), m_BatchOwner.end(), player));
}
