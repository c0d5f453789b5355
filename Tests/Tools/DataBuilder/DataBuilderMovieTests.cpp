// Movies the builder generates into the streaming assets folder.
#include "Platform/Devices/MovieReader.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"
#include "Tools/DataBuilder/GeneratedMovies.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using DataBuilderMovieTest = DataBuilderFixture;

// Ends each movie description with a level. It is joined on directly, so the text before it must
// end with a line break.
const char kMovieLevel[] = "level First\n    gameobject \"Camera\"\n";

// Whether the pixel at (x, y) of a top-row-first RGBA frame is within the tolerance of the colour.
bool PixelNear(const std::vector<std::uint8_t>& rgba, int width, int x, int y, int r, int g, int b,
               int tolerance)
{
    // The index is unchecked, so the caller must pass a frame of full size. For width 160, pixel
    // (10, 110) starts at (110 * 160 + 10) * 4 = 70440. Alpha is not compared.
    const std::uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

TEST_F(DataBuilderMovieTest, AMovieIsWrittenWithItsSizeLengthAndRate)
{
    ASSERT_EQ(Build(std::string(R"(
movie "Bars.avi"
    width = 160
    height = 120
    frames = 20
    framesPerSecond = 10
)") + kMovieLevel),
              std::vector<std::string>());

    platform::MovieReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open((m_Folder / "Raw/Bars.avi"), error)) << error;
    EXPECT_EQ(reader.GetWidth(), 160);
    EXPECT_EQ(reader.GetHeight(), 120);
    EXPECT_DOUBLE_EQ(reader.GetFrameRate(), 10.0);
    std::vector<std::uint8_t> frame;
    int frames = 0;
    std::vector<std::uint8_t> last;
    // ReadFrame returns false both at the end and on a failure, so the empty error checked after
    // the loop is what tells a finished movie from a broken one.
    while (reader.ReadFrame(frame, error))
    {
        ++frames;
        // A copy is kept because the same buffer is handed to the reader again on the next pass.
        last = frame;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, 20);
    // Stops the test on a short frame before PixelNear indexes into it; a full frame has 76800
    // bytes.
    ASSERT_EQ(last.size(), 160u * 120 * 4);
    // The bars along the bottom row: white, yellow, ..., blue, black.
    EXPECT_TRUE(PixelNear(last, 160, 10, 110, 255, 255, 255, 24));
    // The samples at x 10, 30, 130 and 150 are the middles of the first, second, seventh and
    // eighth strips of 20 pixels. The tolerance of 24 leaves room for colours that shift between
    // writing and reading.
    EXPECT_TRUE(PixelNear(last, 160, 30, 110, 255, 255, 0, 24));
    EXPECT_TRUE(PixelNear(last, 160, 130, 110, 0, 0, 255, 24));
    EXPECT_TRUE(PixelNear(last, 160, 150, 110, 0, 0, 0, 24));
}

TEST_F(DataBuilderMovieTest, FramesCarryTheirNumberInABox)
{
    // "19": a one in the left column of cells and a nine, in white on black from the corner.
    const std::vector<unsigned char> frame = GeneratedMovies::DrawFrame(160, 120, 19);
    // A cell is 3 pixels wide and high, and the offset of 4 hits the middle of a cell grid that
    // starts at pixel 3. Column 1, row 0 is therefore read at (7, 4).
    const auto lit = [&frame](int column, int row)
    {
        const unsigned char* pixel = &frame[((row * 3 + 4) * 160 + column * 3 + 4) * 4];
        return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
    };
    // Not the negation of lit: a pixel of some other colour fails both. Column -1, row -1 reads
    // pixel (1, 1), still inside the frame.
    const auto dark = [&frame](int column, int row)
    {
        const unsigned char* pixel = &frame[((row * 3 + 4) * 160 + column * 3 + 4) * 4];
        return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
    };
    EXPECT_TRUE(dark(-1, -1)) << "the margin";
    EXPECT_TRUE(lit(1, 0)) << "the one's stem";
    EXPECT_TRUE(dark(0, 0)) << "beside the one";
    EXPECT_TRUE(lit(0, 4)) << "the one's foot";
    // The one takes columns 0 to 2 and column 3 is the gap, so the nine starts at column 4.
    EXPECT_TRUE(lit(4, 0) && lit(6, 0)) << "the nine's top";
    EXPECT_TRUE(dark(4, 3)) << "the nine's open side";
    EXPECT_TRUE(lit(6, 4));
    // Frame 18 has the same tens digit, so the difference shows that a step of one frame already
    // changes the picture.
    const std::vector<unsigned char> other = GeneratedMovies::DrawFrame(160, 120, 18);
    EXPECT_NE(frame, other);
}

TEST_F(DataBuilderMovieTest, MistakesAreReportedWithTheirLines)
{
    const struct
    {
        const char* movie;
        const char* error;
    } cases[] = {
        {"movie \"../Up.avi\"\n    width = 16\n", "2: a movie's name is a file name"},
        {"movie \"Clip.mp4\"\n", "2: a movie's name is a file name"},
        {"movie \"A.avi\"\n    width = 16\n    height = 16\n    frames = 1\n",
         "2: the movie \"A.avi\" "
         "needs "
         "\"framesPerSecond\""},
        {"movie \"A.avi\"\n    width = 17\n    height = 16\n    frames = 1\n    framesPerSecond = "
         "1\n",
         "2: the movie \"A.avi\" needs an even size"},
        {"movie \"A.avi\"\n    width = 4000\n",
         "3: \"width\" must be a whole number from 16 to 1920"},
        {"movie \"A.avi\"\n    frames = -3\n",
         "3: \"frames\" must be a whole number from 1 to 1000"},
        {"movie \"A.avi\"\n    depth = 3\n", "3: a movie has no field \"depth\""},
        {"movie \"A.avi\"\n    width = 16\n    height = 16\n    frames = 1\n    framesPerSecond = "
         "1\nmovie \"A.avi\"\n",
         "7: the movie \"A.avi\" is given twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.movie);
        const std::vector<std::string> errors = Build(std::string("\n") + c.movie + kMovieLevel);
        // Exactly one error is wanted even where more is wrong: the movie with width 4000 also
        // lacks its height, frames and rate, yet just the bad width is reported.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // In the last case the first A.avi is complete and valid, but the repeated name must still
        // keep it from being written.
        EXPECT_FALSE(IsFileCreated(m_Folder / "Raw/A.avi"));
    }
}
} // namespace
