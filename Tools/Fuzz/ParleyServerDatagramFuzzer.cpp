#include "Tools/Fuzz/ParleyServerFuzzInput.h"

// One input is the datagrams one UDP client sends to the realtime server's roles, through the
// server's own receive path: the codec's checks, the connection's sequencing, acknowledgements
// and reassembly, the messages and the roles. Nothing may crash, leak, hang or outlive the
// client's connection.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunParleyFuzzInput(ParleyTransport::Udp, data, size);
    return 0;
}
