/*
 * Checks the movie entries of a data description and writes the accepted ones as files of drawn
 * frames. The constructor sends each entry through ReadMovie, which keeps it in m_Movies only if
 * it has no mistake. Write later goes through the kept movies, drawing every frame with DrawFrame
 * and passing it to a MovieWriter. A rejected entry is simply absent by then and does not make
 * Write fail, so the errors from construction have to be looked at separately.
 */
#include "Tools/DataBuilder/GeneratedMovies.h"

#include "Platform/Devices/MovieWriter.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Write puts the movies in this folder below the one it is given.
const char kRawFolder[] = "Raw";

// A whole number within the bounds, or false.
bool ReadNumber(const FieldValue& value, int lowest, int highest, int* number)
{
    // Digits alone rule out signs, fractions and blanks, and five of them at most keep atoi within
    // int. "00640" reads as 640, while "000640" is refused for its length.
    if (value.kind != FieldValue::kWord || value.text.empty() || value.text.size() > 5 ||
        value.text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int parsed = std::atoi(value.text.c_str());
    if (parsed < lowest || parsed > highest)
        return false;
    *number = parsed;
    return true;
}

bool IsMovieFileName(const std::string& name)
{
    const std::string extension = ".avi";
    // At least one character must precede the extension, and the comparison is case sensitive:
    // "a.avi" passes, ".avi" and "a.AVI" do not.
    if (name.size() <= extension.size() || name[0] == '.' ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    // The set has no path separators, so the name always stays a plain file name inside the
    // folder.
    return std::all_of(name.begin(), name.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
                       });
}

// Digits of 3 x 5 cells, a row of three bits each, top row first.
const unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
// Pixels along one side of a digit cell; a digit of 3 cells and its gap therefore take 12 pixels
// across.
const int kCell = 3;
} // namespace

GeneratedMovies::GeneratedMovies(const DataDescription& description, const std::string& sourceName,
                                 std::vector<std::string>* errors)
    : m_SourceName(sourceName)
    , m_Errors(errors)
{
    // Shared by all the ReadMovie calls so that a repeated name is noticed.
    std::vector<std::string> taken;
    for (const MovieDescription& movie : description.movies)
        ReadMovie(movie, &taken);
}

void GeneratedMovies::Error(int line, const std::string& message)
{
    m_Errors->push_back(m_SourceName + ":" + std::to_string(line) + ": " + message);
}

void GeneratedMovies::ReadMovie(const MovieDescription& description,
                                std::vector<std::string>* taken)
{
    if (!IsMovieFileName(description.fileName))
    {
        Error(description.line, "a movie's name is a file name of letters, digits, '-', '_' and "
                                "'.' that ends in \".avi\"");
        return;
    }
    if (std::find(taken->begin(), taken->end(), description.fileName) != taken->end())
    {
        Error(description.line, "the movie \"" + description.fileName + "\" is given twice");
        return;
    }
    // The name is taken before the fields are read, so a second entry of that name is a duplicate
    // even if this one is rejected below.
    taken->push_back(description.fileName);

    Movie movie;
    movie.fileName = description.fileName;
    // Ties each field name to its bounds and to its place in the local movie, so the reading, the
    // messages and the check for missing fields all follow one table.
    const struct
    {
        const char* name;
        int lowest;
        int highest;
        int* value;
    } numbers[] = {
        {"width", 16, 1920, &movie.width},
        {"height", 16, 1080, &movie.height},
        {"frames", 1, 1000, &movie.frames},
        {"framesPerSecond", 1, 60, &movie.framesPerSecond},
    };
    bool complete = true;
    for (const FieldAssignment& field : description.fields)
    {
        // A field given twice is not refused; the later value replaces the earlier one.
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&field](const auto& n) { return field.path == n.name; });
        if (number == std::end(numbers))
        {
            Error(field.line, "a movie has no field \"" + field.path + "\"");
            complete = false;
        }
        else if (!ReadNumber(field.value, number->lowest, number->highest, number->value))
        {
            Error(field.line, "\"" + field.path + "\" must be a whole number from " +
                                  std::to_string(number->lowest) + " to " +
                                  std::to_string(number->highest));
            complete = false;
        }
    }
    // Zero means not given, because every lowest bound is above 0 and ReadNumber leaves the target
    // alone when it fails. Testing complete avoids calling a malformed field missing, and stops
    // after the first missing one.
    for (const auto& number : numbers)
        if (*number.value == 0 && complete)
        {
            Error(description.line,
                  "the movie \"" + movie.fileName + "\" needs \"" + number.name + "\"");
            complete = false;
        }
    if (complete && (movie.width % 2 != 0 || movie.height % 2 != 0))
    {
        Error(description.line, "the movie \"" + movie.fileName + "\" needs an even size");
        complete = false;
    }
    if (complete)
        m_Movies.push_back(movie);
}

// The picture depends on the arguments alone. The frame must not be negative, since each character
// of its text is used as a digit index.
std::vector<unsigned char> GeneratedMovies::DrawFrame(int width, int height, int frame)
{
    static const unsigned char kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255},
                                              {0, 255, 0},     {255, 0, 255}, {255, 0, 0},
                                              {0, 0, 255},     {0, 0, 0}};
    // Widening the first factor makes the whole product size_t instead of int.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Integer division spreads the 8 bars over the width: at 640, x = 79 gives bar 0, x =
            // 80 bar 1 and x = 639 bar 7. As x stays below width, the index never reaches 8.
            const unsigned char* bar = kBars[x * 8 / width];
            std::copy(bar, bar + 3, pixel);
            pixel[3] = 255;
        }

    // The number in white on a black box, one cell of margin around the digits.
    const std::string digits = std::to_string(frame);
    // Each digit takes 4 columns, its gap included, plus one for the left margin: "12" needs 9
    // cells, or 27 pixels. A picture smaller than the box cuts it off.
    const int boxWidth = std::min(width, (static_cast<int>(digits.size()) * 4 + 1) * kCell);
    const int boxHeight = std::min(height, 7 * kCell);
    for (int y = 0; y < boxHeight; ++y)
        for (int x = 0; x < boxWidth; ++x)
        {
            // Subtracting 1 skips the margin, so pixels 0 to 2 give column -1. Since -1 / 4 is 0
            // in C++, the sign of the column has to be tested as well as the digit.
            const int column = x / kCell - 1;
            const int row = y / kCell - 1;
            const int digit = column / 4;
            bool lit = false;
            // Column 3 of every four is the gap, and after the last digit it serves as the right
            // margin. The leftmost cell is the highest of the three bits: the top row of "1" is 2,
            // binary 010, so only column 1 is lit.
            if (column >= 0 && row >= 0 && row < 5 && column % 4 < 3 &&
                digit < static_cast<int>(digits.size()))
                lit = (kDigits[digits[digit] - '0'][row] >> (2 - column % 4) & 1) != 0;
            unsigned char* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Only the three colour bytes change; the alpha of 255 from the first pass stays.
            std::fill(pixel, pixel + 3, lit ? 255 : 0);
        }
    return rgba;
}

bool GeneratedMovies::Write(const std::string& folder, std::vector<std::string>* errors) const
{
    // With no movies the folder is not created either.
    if (m_Movies.empty())
        return true;
    const std::string raw = AppendPathName(folder, kRawFolder);
    if (!IsDirectoryCreated(raw) && !CreateDirectoryRecursive(raw))
    {
        errors->push_back(raw + ": cannot be created");
        return false;
    }
    for (const Movie& movie : m_Movies)
    {
        const std::string path = AppendPathName(raw, movie.fileName);
        platform::MovieWriter writer;
        std::string error;
        bool written = writer.Open(path, movie.width, movie.height, movie.framesPerSecond, error);
        // The loop ends at the first failed step, leaving that step's reason in error. The
        // temporary pixel vector lives until WriteFrame has returned.
        for (int frame = 0; written && frame < movie.frames; ++frame)
            written = writer.WriteFrame(DrawFrame(movie.width, movie.height, frame).data(), error);
        // Close runs only when every frame was written, and its own failure counts too. The first
        // movie that fails ends the run, with the earlier ones left in place.
        if (!written || !writer.Close(error))
        {
            errors->push_back(path + ": cannot be written: " + error);
            return false;
        }
    }
    return true;
}
