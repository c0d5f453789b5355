// The social platform's leaderboards and achievements, written for the desktop's social service.
#include "Platform/Social/SocialStoreFormat.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Describes leaderboards and achievements in text, builds them, and reads the written files back
// with the social service's own parsers, so that writer and reader are held to the same format.
// The other tests look at which files are in Raw/Social after a rebuild or a refused description.
// They share the fixture's output folder, where a second build meets the files of the first.
class DataBuilderSocialTest : public DataBuilderFixture
{
protected:
    // A file that cannot be opened gives an empty text and no error, so a missing file shows up
    // later, as too few parsed entries.
    std::string ReadSocialFile(const std::string& name)
    {
        // Binary mode keeps the bytes as written; text mode would turn line ends on some platforms
        // and hide a difference.
        std::ifstream in(m_Folder / ("Raw/Social/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Placed after the entries in the tests, so it does not shift their line numbers. It is also a
// complete description by itself, which the rebuild test uses.
const char kLevel[] = "level First\n    gameobject \"Camera\"\n";

TEST_F(DataBuilderSocialTest, EntriesReachTheServiceWithEveryField)
{
    // The two entries of each kind differ on purpose: one has a quoted ID with a dot, escaped
    // quotes and all fields, the other bare words, a character outside ASCII and, for the
    // achievement, no points or hidden.
    const std::string text = std::string(R"(
leaderboard "demo.scores"
    title = "Demo \"Best\" Scores"
leaderboard laps
    title = Laps
achievement "demo.first"
    title = "First Steps"
    achievedDescription = "You took them."
    unachievedDescription = "Take them."
    points = 2147483647
    hidden = true
achievement quiet
    title = Quiet
    achievedDescription = Done
    unachievedDescription = "Not yet — soon"
)") + kLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());

    // Both parsers append to this one list, so a single check covers both files.
    std::vector<std::string> warnings;
    const std::vector<social::LeaderboardTitle> titles = social::ParseLeaderboardTitles(
        ReadSocialFile("leaderboards.txt"), "leaderboards.txt", warnings);
    const std::vector<social::AchievementDescriptionRecord> achievements =
        social::ParseAchievementDescriptions(ReadSocialFile("achievements.txt"), "achievements.txt",
                                             warnings);
    EXPECT_EQ(warnings, std::vector<std::string>());
    // Stops the test on a wrong count, because the entries are indexed below. They are expected in
    // the order of the description.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].category, "demo.scores");
    EXPECT_EQ(titles[0].title, "Demo \"Best\" Scores");
    EXPECT_EQ(titles[1].category, "laps");
    EXPECT_EQ(titles[1].title, "Laps");
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0].identifier, "demo.first");
    EXPECT_EQ(achievements[0].title, "First Steps");
    EXPECT_EQ(achievements[0].achievedDescription, "You took them.");
    EXPECT_EQ(achievements[0].unachievedDescription, "Take them.");
    // The largest signed 32-bit number, 2^31 - 1, has to survive being written and parsed; one
    // more is refused in the last test.
    EXPECT_EQ(achievements[0].maximumPoints, 2147483647);
    EXPECT_TRUE(achievements[0].hidden);
    EXPECT_EQ(achievements[1].identifier, "quiet");
    EXPECT_EQ(achievements[1].unachievedDescription, "Not yet — soon");
    // Points left out of the description are stored as 0, and hidden as false.
    EXPECT_EQ(achievements[1].maximumPoints, 0);
    EXPECT_FALSE(achievements[1].hidden);
}

TEST_F(DataBuilderSocialTest, ARebuildWithoutEntriesLeavesNoFilesOfTheFormerOne)
{
    ASSERT_EQ(Build(std::string("leaderboard laps\n    title = Laps\n") + kLevel),
              std::vector<std::string>());
    // Without this check the test could pass although the first build never wrote the file whose
    // removal it is about.
    ASSERT_TRUE(IsFileCreated(m_Folder / "Raw/Social/leaderboards.txt"));
    ASSERT_EQ(Build(kLevel), std::vector<std::string>());
    EXPECT_FALSE(IsFileCreated(m_Folder / "Raw/Social/leaderboards.txt"));
    // Neither build describes an achievement, so this asks that no empty file is left for them.
    EXPECT_FALSE(IsFileCreated(m_Folder / "Raw/Social/achievements.txt"));
}

TEST_F(DataBuilderSocialTest, MistakesAreReportedWithTheirLinesAndNothingIsWritten)
{
    const char kAchievementTexts[] = "    achievedDescription = Done\n"
                                     "    unachievedDescription = Open\n";
    struct Case
    {
        const char* name;
        std::string entries;
        // A list, as one entry can have several mistakes: an achievement without its two texts
        // gives two errors, both at the achievement's own line.
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"leaderboard without a title",
         "leaderboard laps\n",
         {"test:1: the leaderboard \"laps\" needs a title"}},
        {"leaderboard described twice",
         "leaderboard laps\n    title = A\nleaderboard laps\n    title = B\n",
         {"test:3: the leaderboard \"laps\" is described twice"}},
        {"unknown leaderboard field",
         "leaderboard laps\n    title = A\n    points = 3\n",
         {"test:3: a leaderboard has no field \"points\""}},
        {"title with a tab",
         "leaderboard laps\n    title = \"A\tB\"\n",
         {"test:2: \"title\" must be a text without control characters"}},
        {"title that is a list",
         "leaderboard laps\n    title = [A, B]\n",
         {"test:2: \"title\" must be a text without control characters"}},
        {"ID with a control character",
         "leaderboard \"la\x01ps\"\n    title = A\n",
         {"test:1: a leaderboard's ID may not hold control characters"}},
        {"achievement without its texts",
         "achievement first\n    title = First\n",
         {"test:1: the achievement \"first\" needs its \"achievedDescription\"",
          "test:1: the achievement \"first\" needs its \"unachievedDescription\""}},
        {"negative points",
         std::string("achievement first\n    title = First\n") + kAchievementTexts +
             "    points = -1\n",
         {"test:5: \"points\" must be a whole number from 0 to 2147483647"}},
        {"fractional points",
         std::string("achievement first\n    title = First\n") + kAchievementTexts +
             "    points = 1.5\n",
         {"test:5: \"points\" must be a whole number from 0 to 2147483647"}},
        {"points past the largest",
         std::string("achievement first\n    title = First\n") + kAchievementTexts +
             "    points = 2147483648\n",
         {"test:5: \"points\" must be a whole number from 0 to 2147483647"}},
        {"hidden not a truth value",
         std::string("achievement first\n    title = First\n") + kAchievementTexts +
             "    hidden = maybe\n",
         {"test:5: \"hidden\" must be true, false, 1 or 0"}},
        {"achievement described twice",
         std::string("achievement first\n    title = First\n") + kAchievementTexts +
             "achievement first\n    title = Again\n" + kAchievementTexts,
         {"test:5: the achievement \"first\" is described twice"}},
        {"a leaderboard and an achievement may share an ID",
         std::string("leaderboard first\n    title = F\nachievement first\n    title = First\n") +
             kAchievementTexts + "    colour = red\n",
         {"test:7: an achievement has no field \"colour\""}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The level makes the rest of the description complete, so the errors come from the
        // entries alone.
        ExpectRefused(test.entries + kLevel, test.errors);
        // The leaderboard of the last case has no mistake of its own, yet its file must not appear
        // either: one mistake refuses the whole description.
        EXPECT_FALSE(IsFileCreated(m_Folder / "Raw/Social/leaderboards.txt"));
    }
}
} // namespace
