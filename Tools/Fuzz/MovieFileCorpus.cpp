#include "Platform/Devices/MovieWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The first movie again with a stream name inserted after the first stream header whose
// chunk claims 1.6 GB: the demuxer reserves what a name's size says before reading it, which
// the movie library's allocation bound must refuse.
bool WriteMovieWithHugeStreamName(const std::string& moviePath, const std::string& path)
{
    std::ifstream in(moviePath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char header[] = "strh";
    auto found = std::search(bytes.begin(), bytes.end(), header, header + 4);
    if (found + 8 > bytes.end())
        return false;
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, &*(found + 4), 4);
    if (static_cast<std::size_t>(bytes.end() - found) < 8 + std::size_t{headerSize})
        return false;
    const char name[] = {'s', 't', 'r', 'n', 0x71, 0x72, 0x6d, 0x61, 'n', 'a', 'm', 'e'};
    bytes.insert(found + 8 + headerSize, name, name + sizeof(name));
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

// Writes the seed corpus of the movie fuzzer into the folder given as the argument: small
// motion-JPEG movies of a few sizes, rates and frame counts, made from frames of our own, and one
// whose header asks for a huge block.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MovieFileCorpus FOLDER\n");
        return 1;
    }
    const struct
    {
        int width, height, rate, frames;
    } movies[] = {{16, 16, 10, 3}, {32, 24, 25, 2}, {8, 64, 1, 1}, {48, 8, 30, 4}, {17, 5, 12, 2}};
    int index = 0;
    for (const auto& movie : movies)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(movie.width) * movie.height * 4);
        const std::string path = std::string(argv[1]) + "/movie" + std::to_string(index++) + ".avi";
        platform::MovieWriter writer;
        std::string error;
        bool written = writer.Open(path, movie.width, movie.height, movie.rate, error);
        for (int frame = 0; written && frame < movie.frames; ++frame)
        {
            for (size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = static_cast<uint8_t>(i * 13 + frame * 41);
            written = writer.WriteFrame(rgba.data(), error);
        }
        if (!written || !writer.Close(error))
        {
            std::fprintf(stderr, "MovieFileCorpus: %s\n", error.c_str());
            return 1;
        }
    }
    if (!WriteMovieWithHugeStreamName(std::string(argv[1]) + "/movie0.avi",
                                      std::string(argv[1]) + "/huge-stream-name.avi"))
    {
        std::fprintf(stderr, "MovieFileCorpus: cannot write the movie with a huge stream name\n");
        return 1;
    }
    return 0;
}
