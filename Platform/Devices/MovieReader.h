#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
// Frames larger than this on either side are refused: a hostile header could otherwise ask for
// gigabytes of frame buffers.
constexpr int kMaxMovieFrameSide = 8192;

// The largest single block the codec libraries may take: a plane of the largest frame at four
// bytes a pixel, with room for their padding. A damaged header would otherwise have them reserve
// whatever size it names, gigabytes for a stream's name.
constexpr std::size_t kMaxMovieLibraryAllocation =
    std::size_t{kMaxMovieFrameSide} * kMaxMovieFrameSide * 4 + (std::size_t{1} << 20);

// Silences the codec libraries' own log (a movie's failure is reported in one line of ours) and
// bounds their allocations, for the whole process.
void PrepareMovieLibrary();

// Reads the first video stream of a movie (a file, an "http" URL, or bytes in memory) and decodes
// its frames to RGBA rows, top row first. Every failure is answered with a text for the one
// error line of the caller; nothing here logs.
class MovieReader
{
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    bool Open(const std::string& location, std::string& error);
    // The bytes must outlive the reader.
    bool OpenMemory(const std::uint8_t* data, std::size_t size, std::string& error);

    int GetWidth() const;
    int GetHeight() const;
    // Frames a second; positive once open.
    double GetFrameRate() const;

    // The next frame into `rgba` (width * height * 4 bytes). False at the end of the stream
    // (`error` empty) or on a decoding failure (`error` set).
    bool ReadFrame(std::vector<std::uint8_t>& rgba, std::string& error);

private:
    struct State;
    bool FinishOpening(std::string& error);
    std::unique_ptr<State> m_State;
};
} // namespace platform
