#include "Platform/Devices/MovieWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes the seed corpus of the movie fuzzer into the folder given as the argument: small
// motion-JPEG movies of a few sizes, rates and frame counts, made from frames of our own.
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
    } movies[] = {{16, 16, 10, 3}, {32, 24, 25, 2}, {8, 64, 1, 1}, {48, 8, 30, 4}};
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
    return 0;
}
