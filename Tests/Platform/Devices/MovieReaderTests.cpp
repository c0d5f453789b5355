/*
 * Writes small AVI movies with platform::MovieWriter and checks that platform::MovieReader gives
 * back their size, rate, frame count and colours. The fixture makes one 20-frame movie per test
 * and keeps both its path and its bytes, so the same movie can be read from disk, read from
 * memory, or damaged on purpose. Other tests write one-frame movies of awkward sizes and feed both
 * classes input they must refuse. ReadFrame returns false at the end of a movie and on a failure
 * alike; the error string, empty or not, tells the two apart.
 */
#include "Platform/Devices/MovieReader.h"
#include "Platform/Devices/MovieWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 20;
constexpr int kRate = 10;

// Left half red, right half blue; the frame's number brightens the green of the bottom rows so
// that frames differ.
std::vector<std::uint8_t> MakeFrame(int number)
{
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            std::uint8_t* pixel = &rgba[(y * kWidth + x) * 4];
            const bool left = x < kWidth / 2;
            pixel[0] = left ? 255 : 0;
            // The last frame is number 19, so green peaks at 19 * 12 = 228; from frame 22 on (264)
            // the byte would wrap and the brightness would no longer follow the number.
            pixel[1] = y >= kHeight / 2 ? static_cast<std::uint8_t>(number * 12) : 0;
            pixel[2] = left ? 0 : 255;
            pixel[3] = 255;
        }
    return rgba;
}

class MovieReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side from writing the same file.
        m_Path = ::testing::TempDir() + "MovieReaderTest-" + std::to_string(getpid()) + ".avi";
        platform::MovieWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(m_Path, kWidth, kHeight, kRate, error)) << error;
        for (int frame = 0; frame < kFrames; ++frame)
            ASSERT_TRUE(writer.WriteFrame(MakeFrame(frame).data(), error)) << error;
        // The writer is closed before the file is read back, so m_Bytes holds the finished movie.
        ASSERT_TRUE(writer.Close(error)) << error;
        std::ifstream file(m_Path, std::ios::binary);
        m_Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void TearDown() override { std::remove(m_Path.c_str()); }

    // Counts until ReadFrame returns false, whether at the end or at damage; a caller that must
    // know which looks at `error` afterwards.
    static int CountFrames(platform::MovieReader& reader, std::string& error)
    {
        std::vector<std::uint8_t> rgba;
        int count = 0;
        while (reader.ReadFrame(rgba, error))
            ++count;
        return count;
    }

    std::string m_Path;
    std::vector<char> m_Bytes;
};

TEST_F(MovieReaderTest, ReadsBackEveryFrameWithItsColours)
{
    platform::MovieReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(m_Path, error)) << error;
    EXPECT_EQ(kWidth, reader.GetWidth());
    EXPECT_EQ(kHeight, reader.GetHeight());
    EXPECT_NEAR(kRate, reader.GetFrameRate(), 0.01);

    std::vector<std::uint8_t> rgba;
    int count = 0;
    while (reader.ReadFrame(rgba, error))
    {
        ASSERT_EQ(static_cast<std::size_t>(kWidth * kHeight * 4), rgba.size());
        // Row 10, column 20 lies well inside the red half above the green rows; row 100, column
        // 140 lies well inside the blue half within them. Staying off the borders keeps blurred
        // edges out of the comparison.
        const std::uint8_t* leftTop = &rgba[(10 * kWidth + 20) * 4];
        const std::uint8_t* rightBottom = &rgba[(100 * kWidth + 140) * 4];
        EXPECT_NEAR(255, leftTop[0], 12);
        EXPECT_NEAR(0, leftTop[2], 12);
        EXPECT_NEAR(255, rightBottom[2], 12);
        // Ties the picture to its place in the movie: frame 5 must show green near 60, so 48 to 72
        // passes and a frame out of order by two or more fails.
        EXPECT_NEAR(count * 12, rightBottom[1], 12);
        EXPECT_EQ(255, leftTop[3]);
        ++count;
    }
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(kFrames, count);
}

TEST_F(MovieReaderTest, ReadsTheSameMovieFromMemory)
{
    platform::MovieReader reader;
    std::string error;
    ASSERT_TRUE(reader.OpenMemory(reinterpret_cast<const std::uint8_t*>(m_Bytes.data()),
                                  m_Bytes.size(), error))
        << error;
    EXPECT_EQ(kWidth, reader.GetWidth());
    EXPECT_EQ(kFrames, CountFrames(reader, error));
}

TEST_F(MovieReaderTest, DamagedBytesFailOrEndWithoutCrashing)
{
    std::vector<char> garbage(4096);
    // A fixed formula gives the same bytes on each run; for i = 1, 7919 >> 3 is 989 and the cast
    // keeps its low byte, 0xDD.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919u) >> 3);
    std::vector<char> flipped = m_Bytes;
    // Inverts bytes 200, 297, 394 and so on, leaving the first 200 as written, so the damage falls
    // behind the start of the file.
    for (std::size_t i = 200; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(~flipped[i]);
    const struct
    {
        const char* name;
        std::vector<char> bytes;
        // False means opening must fail. True permits either result, since damage further in may
        // be noticed at opening or only while frames are read.
        bool mayOpen;
    } cases[] = {
        {"empty", {}, false},
        {"garbage", garbage, false},
        {"header only", std::vector<char>(m_Bytes.begin(), m_Bytes.begin() + 64), false},
        {"truncated", std::vector<char>(m_Bytes.begin(), m_Bytes.begin() + m_Bytes.size() / 2),
         true},
        {"flipped bytes", flipped, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        platform::MovieReader reader;
        std::string error;
        const bool opened = reader.OpenMemory(
            reinterpret_cast<const std::uint8_t*>(test.bytes.data()), test.bytes.size(), error);
        if (!opened)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_TRUE(test.mayOpen);
        // Damage may lose frames but must not invent them: 20 is the most that may come out.
        EXPECT_LT(CountFrames(reader, error), kFrames + 1);
    }
}

// The converters work in blocks of pixels; widths off those blocks must neither lose the
// frame's last pixels nor write past the frame's bytes (the memory check runs this too).
TEST(MovieReaderSizesTest, FramesOfOddSizesReadBackWholeWithTheirColour)
{
    const int sizes[][2] = {{1, 1}, {8, 64}, {17, 5}, {33, 3}, {63, 2}, {3, 31}};
    for (const auto& size : sizes)
    {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string path =
            ::testing::TempDir() + "MovieReaderSizes-" + std::to_string(getpid()) + ".avi";
        std::vector<std::uint8_t> written(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < written.size(); i += 4)
        {
            written[i] = 200;
            written[i + 1] = 40;
            written[i + 2] = 90;
            written[i + 3] = 255;
        }
        platform::MovieWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, width, height, 5, error)) << error;
        ASSERT_TRUE(writer.WriteFrame(written.data(), error)) << error;
        ASSERT_TRUE(writer.Close(error)) << error;

        platform::MovieReader reader;
        ASSERT_TRUE(reader.Open(path, error)) << error;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(reader.ReadFrame(rgba, error)) << error;
        ASSERT_EQ(written.size(), rgba.size());
        // Looks at the first, the middle and the last pixel. For 17 x 5 the 340 bytes give pixels
        // 0, 42 and 84; for 1 x 1 the three fall on the same pixel.
        for (const std::size_t pixel : {std::size_t{0}, rgba.size() / 8, rgba.size() / 4 - 1})
        {
            EXPECT_NEAR(200, rgba[pixel * 4], 16) << "pixel " << pixel;
            EXPECT_NEAR(40, rgba[pixel * 4 + 1], 16) << "pixel " << pixel;
            EXPECT_NEAR(90, rgba[pixel * 4 + 2], 16) << "pixel " << pixel;
            EXPECT_EQ(255, rgba[pixel * 4 + 3]) << "pixel " << pixel;
        }
        // One frame was written, so the second read has to report the end, and without an error
        // text.
        EXPECT_FALSE(reader.ReadFrame(rgba, error));
        EXPECT_TRUE(error.empty()) << error;
        std::remove(path.c_str());
    }
}

TEST(MovieReaderErrorsTest, MissingFileAndBadWriterSizesAreRefused)
{
    platform::MovieReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(::testing::TempDir() + "no-such-movie.avi", error));
    EXPECT_NE(std::string::npos, error.find("cannot open the movie")) << error;
    std::vector<std::uint8_t> rgba;
    // A reader whose Open failed has no frames to give and must say so rather than crash.
    EXPECT_FALSE(reader.ReadFrame(rgba, error));

    // Width, height and rate; one value in each row is out of bounds while the other two are
    // usable, so a refusal can be put down to that value.
    const int sizes[][3] = {{0, 120, 10}, {160, -1, 10}, {9000, 120, 10}, {160, 120, 0}};
    for (const auto& size : sizes)
    {
        platform::MovieWriter writer;
        // Emptied so that a message left from the case before cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(
            writer.Open(::testing::TempDir() + "unwritten.avi", size[0], size[1], size[2], error));
        EXPECT_FALSE(error.empty());
    }
}
} // namespace
