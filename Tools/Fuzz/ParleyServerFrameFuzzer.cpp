#include "Tools/Fuzz/ParleyServerFuzzInput.h"

// One input is the stream one TCP client sends to the realtime server's roles, in the pieces its
// records make: frames split and joined anywhere, pings, proxy requests and the messages inside.
// Nothing may crash, leak, hang or outlive the client's connection.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunParleyFuzzInput(ParleyTransport::Tcp, data, size);
    return 0;
}
