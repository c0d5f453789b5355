/*
 * Renders from the block source on request and appends each piece to one growing buffer. Start has
 * to come before MixPiece, which uses the source and channel count stored there.
 */
#include "Platform/AudioKit/ManualOutput.h"

#include "Platform/AudioKit/AudioKit.h"

#include <cstdio>

namespace audiokit
{
namespace detail
{
int ManualOutput::Type() const
{
    return kOutputManual;
}

bool ManualOutput::Driver(int id, DriverDescription* driver)
{
    if (id != 0)
        return false;
    std::snprintf(driver->name, sizeof(driver->name), "Manual output");
    driver->speakerMode = kSpeakerModeStereo;
    driver->outputRate = 44100;
    return true;
}

bool ManualOutput::Start(BlockSource& source, const OutputFormat& format, int)
{
    m_Source = &source;
    m_Format = format;
    return true;
}

void ManualOutput::MixPiece(unsigned int frames)
{
    const size_t at = m_Frames.size();
    // Growing may move the buffer, so its address is taken afterwards. With 512 stereo frames
    // kept, the next piece begins at index 1024.
    m_Frames.resize(at + static_cast<size_t>(frames) * static_cast<size_t>(m_Format.channels));
    m_Source->Render(m_Frames.data() + at, frames);
}
} // namespace detail
} // namespace audiokit
