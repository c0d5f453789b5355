#pragma once

#include "Platform/AudioKit/Output.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
// SDL2 audio: the drivers are SDL's playback devices, and the device opened at the software
// format pulls the mix from SDL's audio thread. The audio subsystem is started when the output
// is first asked for drivers or started, and stopped with the output.
class SDLOutput : public Output
{
public:
    ~SDLOutput() override;

    int Type() const override;
    int DriverCount() override;
    bool Driver(int id, DriverDescription* driver) override;
    bool Start(BlockSource& source, const OutputFormat& format, int driver) override;
    void Stop() override;

private:
    static void Pull(void* output, uint8_t* stream, int length);
    bool StartSubsystem();

    bool m_SubsystemStarted = false;
    uint32_t m_Device = 0;
    BlockSource* m_Source = nullptr;
    OutputFormat m_Format = {};
    int m_DeviceSampleBytes = 0;
    KitVector<float> m_Block;
};
} // namespace detail
} // namespace audiokit
