#include "Platform/Social/PushPayload.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneRemoteNotification.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One input is one push payload file: read it as the folder's poller does and build the record
// from whatever the reader accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    social::PropertyList payload;
    std::string error;
    if (social::ReadPushPayload(bytes, &payload, &error))
    {
        const iPhoneRemoteNotification record(payload);
        const iPhoneRemoteNotification copy(record);
        (void)copy.GetAlertBody().size();
    }
    return 0;
}
