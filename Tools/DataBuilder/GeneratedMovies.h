#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <vector>

// The movies a description asks for, written into "Raw" as motion-JPEG AVI files: eight vertical
// colour bars with the frame number in a black box at the top left. A movie takes "width" and
// "height" (even, 16 to 1920 and 16 to 1080), "frames" (1 to 1000) and "framesPerSecond" (1 to
// 60), all needed; its name is a file name of letters, digits, '-', '_' and '.', ending in
// ".avi", given once.
class GeneratedMovies
{
public:
    // Checks the entries; every mistake is appended to *errors as "source:line: what".
    GeneratedMovies(const DataDescription& description, const std::string& sourceName,
                    std::vector<std::string>* errors);

    // False, with the path and the reason in *errors, when a movie cannot be written.
    bool Write(const std::string& folder, std::vector<std::string>* errors) const;

    // One frame's RGBA pixels, top row first.
    static std::vector<unsigned char> DrawFrame(int width, int height, int frame);

private:
    struct Movie
    {
        std::string fileName;
        int width = 0;
        int height = 0;
        int frames = 0;
        int framesPerSecond = 0;
    };

    void Error(int line, const std::string& message);
    void ReadMovie(const MovieDescription& description, std::vector<std::string>* taken);

    std::string m_SourceName;
    std::vector<std::string>* m_Errors;
    std::vector<Movie> m_Movies;
};
