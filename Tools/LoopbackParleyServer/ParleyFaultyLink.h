#pragma once

#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// What a test asks of the datagrams a connection sends: each one may be lost, sent twice, held
// back behind the next one, or delayed. All zero sends every datagram at once, in order.
struct ParleyLinkFaults
{
    double loss = 0;
    double duplication = 0;
    double reordering = 0;
    int delayMilliseconds = 0;
};

// Outgoing datagrams of one connection through those faults. Held and delayed datagrams leave
// from Service, which the server calls every few milliseconds.
class ParleyFaultyLink
{
public:
    typedef std::function<void(const ParleyBytes&)> Sender;

    ParleyFaultyLink(Sender sender, uint32_t seed);

    void SetFaults(const ParleyLinkFaults& faults) { m_Faults = faults; }
    const ParleyLinkFaults& Faults() const { return m_Faults; }
    void Send(const ParleyBytes& datagram, int32_t now);
    void Service(int32_t now);

private:
    struct Delayed
    {
        int32_t due;
        ParleyBytes datagram;
    };

    bool Chance(double probability);
    void Emit(const ParleyBytes& datagram, int32_t now);

    Sender m_Sender;
    ParleyLinkFaults m_Faults;
    std::mt19937 m_Random;
    std::vector<ParleyBytes> m_Held;
    std::vector<Delayed> m_Delayed;
};
