#pragma once

#include "Platform/AudioKit/Output.h"

#include <vector>

namespace audiokit
{
namespace detail
{
// The tests' output: nothing is mixed until a test asks, on its own thread, and what was mixed is
// kept. One stereo driver.
class ManualOutput : public Output
{
public:
    int Type() const override;
    int DriverCount() override { return 1; }
    bool Driver(int id, DriverDescription* driver) override;
    bool Start(BlockSource& source, const OutputFormat& format, int driver) override;
    void Stop() override { m_Source = nullptr; }
    ManualOutput* AsManual() override { return this; }

    bool IsStarted() const { return m_Source != nullptr; }
    const OutputFormat& GetFormat() const { return m_Format; }
    // One piece of at most the block length, kept.
    void MixPiece(unsigned int frames);
    std::vector<float>& Frames() { return m_Frames; }

private:
    BlockSource* m_Source = nullptr;
    OutputFormat m_Format = {};
    std::vector<float> m_Frames;
};
} // namespace detail
} // namespace audiokit
