/*
 * Passes datagrams on to a sender after applying random faults from a seeded generator. Send
 * decides on loss, copies and holding back, Emit sends at once or queues, and Service releases
 * what waits.
 */
#include "Tools/LoopbackParleyServer/ParleyFaultyLink.h"

ParleyFaultyLink::ParleyFaultyLink(Sender sender, uint32_t seed)
    : m_Sender(std::move(sender))
    , m_Random(seed)
{
}

// A probability of 0 draws nothing, so a fault that is off does not shift the random sequence of
// the others.
bool ParleyFaultyLink::Chance(double probability)
{
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_Random) < probability;
}

void ParleyFaultyLink::Send(const ParleyBytes& datagram, int32_t now)
{
    if (Chance(m_Faults.loss))
        return;
    const int copies = Chance(m_Faults.duplication) ? 2 : 1;
    for (int i = 0; i < copies; ++i)
    {
        if (Chance(m_Faults.reordering))
        {
            m_Held.push_back(datagram);
            continue;
        }
        Emit(datagram, now);
        for (const ParleyBytes& held : m_Held)
            Emit(held, now);
        m_Held.clear();
    }
}

void ParleyFaultyLink::Emit(const ParleyBytes& datagram, int32_t now)
{
    if (m_Faults.delayMilliseconds <= 0)
    {
        m_Sender(datagram);
        return;
    }
    m_Delayed.push_back({now + m_Faults.delayMilliseconds, datagram});
}

void ParleyFaultyLink::Service(int32_t now)
{
    // A held datagram waits for the next one, but never longer than one service pass.
    for (const ParleyBytes& held : m_Held)
        Emit(held, now);
    m_Held.clear();
    // Compacts the queue in place and keeps its order: if only the second of three is due, the
    // third moves to index 1 and two remain.
    size_t kept = 0;
    for (size_t i = 0; i < m_Delayed.size(); ++i)
    {
        if (m_Delayed[i].due - now <= 0)
            m_Sender(m_Delayed[i].datagram);
        else if (kept++ != i)
            m_Delayed[kept - 1] = std::move(m_Delayed[i]);
    }
    m_Delayed.resize(kept);
}
