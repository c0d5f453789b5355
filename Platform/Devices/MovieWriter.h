#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
// Writes RGBA frames as a motion-JPEG movie in an AVI file: how the data builder and the tests
// make movies from frames of their own.
class MovieWriter
{
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    bool Open(const std::string& path, int width, int height, int framesPerSecond,
              std::string& error);
    // `rgba` holds width * height * 4 bytes, top row first.
    bool WriteFrame(const std::uint8_t* rgba, std::string& error);
    // Flushes the encoder and writes the index; the file is complete only after it.
    bool Close(std::string& error);

private:
    struct State;
    bool Encode(bool flush, std::string& error);
    std::unique_ptr<State> m_State;
};
} // namespace platform
