/*
 * Tests a social service that keeps scores, friends and achievements as tab-separated text in a
 * store folder and takes the game's boards and achievement descriptions from a data folder.
 * Requests are answered through callbacks, so the tests call WaitIdle before they look at what a
 * callback left in their local variables. A second service on the same store shows what was really
 * saved. The format tests call the parsers and writers directly, with damaged, oversized and
 * ordinary text, and need no service or folder.
 */
#include "Platform/Social/LocalSocialService.h"
#include "Platform/Social/SocialStoreFormat.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using social::LocalSocialService;

// A file that cannot be opened reads as empty text, just like an empty file.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LocalSocialServiceTest : public testing::Test
{
protected:
    TemporaryFolder store;
    TemporaryFolder data;

    // Reports a score and waits for the answer.
    static bool Report(LocalSocialService& service, const std::string& board, int64_t value)
    {
        // Starts as false, so a report that is never answered counts as failed. The callback
        // writes to this local by reference, which is why the wait must come before the return.
        bool ok = false;
        service.ReportScore(board, value,
                            [&](const social::ServiceError& error) { ok = !error.Failed(); });
        service.WaitIdle();
        return ok;
    }

    static social::ScoreResult Load(LocalSocialService& service, social::ScoreQuery query)
    {
        social::ScoreResult loaded;
        service.LoadScores(query, [&](const social::ScoreResult& result,
                                      const social::ServiceError&) { loaded = result; });
        service.WaitIdle();
        return loaded;
    }
};

TEST_F(LocalSocialServiceTest, ThePlayerIsTheDesktopUserWithAStableID)
{
    LocalSocialService service(store.Path(), data.Path(), "ann");
    EXPECT_EQ(service.GetLocalAlias(), "ann");
    // The ID depends on the user name alone: the same name gives the same ID in each run, and
    // another name gives another ID.
    EXPECT_EQ(service.GetLocalPlayerID(), LocalSocialService::PlayerIDFor("ann"));
    EXPECT_NE(LocalSocialService::PlayerIDFor("ann"), LocalSocialService::PlayerIDFor("bob"));
    EXPECT_FALSE(service.IsUnderage());
    EXPECT_FALSE(service.IsAuthenticated());
    bool answered = false;
    service.Authenticate([&](const social::ServiceError& error) { answered = !error.Failed(); });
    service.WaitIdle();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(service.IsAuthenticated());

    int photoError = 0;
    service.LoadPhoto(service.GetLocalPlayerID(),
                      [&](const social::ServiceImage* image, const social::ServiceError& error)
                      {
                          EXPECT_EQ(image, nullptr);
                          photoError = error.code;
                      });
    service.WaitIdle();
    EXPECT_EQ(photoError, social::kErrorNoProfilePhoto);
}

TEST_F(LocalSocialServiceTest, EachPlayerKeepsItsBestScoreAndRanksComeFromTheStore)
{
    WriteTextFile(data / "leaderboards.txt", "demo.board\tDemo scores\n");
    WriteTextFile(store / "friends.txt", "F:1\tFriend\n");
    // The fields are board, player ID, alias, value and date. The date 100 lies far before today,
    // which the last check of this test relies on.
    WriteTextFile(store / "scores.txt", "demo.board\tF:1\tFriend\t2000\t100\n"
                                        "demo.board\tO:2\tOther\t500\t100\n");
    {
        // This service is gone before the next one is made, so the scores checked below have been
        // through the file.
        LocalSocialService service(store.Path(), data.Path(), "ann");
        EXPECT_TRUE(Report(service, "demo.board", 1234));
        EXPECT_TRUE(Report(service, "demo.board", 1000));
    }
    LocalSocialService service(store.Path(), data.Path(), "ann");
    social::ScoreQuery query;
    query.category = "demo.board";
    social::ScoreResult all = Load(service, query);
    // The board holds 2000 for the friend, 1234 for the player and 500 for the other one, best
    // first. That puts the player at index 1 with rank 2.
    ASSERT_EQ(all.scores.size(), 3u);
    EXPECT_EQ(all.title, "Demo scores");
    EXPECT_EQ(all.maxRange, 3u);
    EXPECT_EQ(all.scores[1].value, 1234) << "the lower report did not replace the best";
    ASSERT_TRUE(all.hasLocalScore);
    EXPECT_EQ(all.localScore.rank, 2);

    query.playerScope = 1;
    EXPECT_EQ(Load(service, query).scores.size(), 2u) << "friends and the player only";
    query.playerScope = 0;
    // Positions count from 1, so this asks for the second score only. Its rank stays 2, the place
    // on the whole board and not within the returned part.
    query.from = 2;
    query.count = 1;
    social::ScoreResult one = Load(service, query);
    ASSERT_EQ(one.scores.size(), 1u);
    EXPECT_EQ(one.scores[0].rank, 2);
    // The range is opened up again so that only the time scope limits the result. The two stored
    // scores with date 100 drop out and the player's own remains.
    query.from = 1;
    query.count = 10;
    query.timeScope = 0;
    EXPECT_EQ(Load(service, query).scores.size(), 1u) << "only today's report";
}

TEST_F(LocalSocialServiceTest, AchievementsAreStoredAndReset)
{
    // The fifth field, 10, comes back below as the maximum points.
    WriteTextFile(data / "achievements.txt", "first\tFirst\tDone\tTo do\t10\t0\n");
    LocalSocialService service(store.Path(), data.Path(), "ann");
    social::AchievementRecord achievement;
    achievement.identifier = "first";
    achievement.percentComplete = 100.0;
    // The report and both loads are requested before a single wait. The load must see the report
    // made ahead of it, so the requests have to take effect in the order they were made.
    service.ReportAchievement(achievement, false, [](const social::ServiceError&) {});
    std::vector<social::AchievementRecord> loaded;
    service.LoadAchievements([&](const std::vector<social::AchievementRecord>& achievements,
                                 const social::ServiceError&) { loaded = achievements; });
    std::vector<social::AchievementDescriptionRecord> descriptions;
    service.LoadAchievementDescriptions(
        [&](const std::vector<social::AchievementDescriptionRecord>& found,
            const social::ServiceError&) { descriptions = found; });
    service.WaitIdle();
    ASSERT_EQ(loaded.size(), 1u);
    // The test never set this flag; it follows from the 100 percent reported.
    EXPECT_TRUE(loaded[0].completed);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_EQ(descriptions[0].maximumPoints, 10);

    service.ResetAchievements([](const social::ServiceError&) {});
    service.WaitIdle();
    EXPECT_EQ(ReadTextFile(store / "achievements.txt"), "");
}

struct BadLine
{
    const char* what;
    const char* line;
};

TEST_F(LocalSocialServiceTest, AViewStaysShownUntilTheUserClosesIt)
{
    LocalSocialService service(store.Path(), data.Path(), "ann");
    LogCapture capture;
    int leaderboardsFinished = 0;
    int achievementsFinished = 0;
    service.ShowView(social::ServiceView::kLeaderboards, [&] { ++leaderboardsFinished; });
    service.WaitIdle();
    EXPECT_EQ(leaderboardsFinished, 0) << "the view closed by itself";
    EXPECT_TRUE(capture.Contains("Social: the leaderboard view is shown until a tap or Escape\n"));

    // One view at a time: the second is refused, and its caller is not left waiting.
    service.ShowView(social::ServiceView::kAchievements, [&] { ++achievementsFinished; });
    service.WaitIdle();
    // The refused view's callback runs although the view never appeared, so a caller that pauses
    // until its view is finished can go on.
    EXPECT_EQ(achievementsFinished, 1);
    EXPECT_TRUE(capture.Contains("the achievements view was not shown: the leaderboard view is "
                                 "still shown"));
    EXPECT_EQ(leaderboardsFinished, 0);

    EXPECT_TRUE(service.CloseShownView());
    EXPECT_FALSE(service.CloseShownView()) << "a closed view closed again";
    // The finish callback is checked only after this wait, as for the other requests.
    service.WaitIdle();
    EXPECT_EQ(leaderboardsFinished, 1);
    EXPECT_TRUE(capture.Contains("Social: the leaderboard view was closed\n"));

    service.ShowView(social::ServiceView::kAchievements, [&] { ++achievementsFinished; });
    EXPECT_TRUE(service.CloseShownView());
    service.WaitIdle();
    // One call came from the refusal above and one from closing the view just now, which shows
    // that closing the first view made room for another.
    EXPECT_EQ(achievementsFinished, 2);
}

TEST(SocialStoreFormatTest, DamagedLinesAreDroppedWithOneWarningAndTheRestRead)
{
    // A good line has five fields. The truncated one has four, and 99999999999999999999 is more
    // than a signed 64-bit value can hold. The date 99999999999 would fit in 64 bits, so dates
    // have a tighter limit of their own.
    const BadLine cases[] = {
        {"truncated", "board\tP:1\tAnn\t12"},
        {"not a number", "board\tP:1\tAnn\ttwelve\t100"},
        {"number with trailing text", "board\tP:1\tAnn\t12x\t100"},
        {"value out of range", "board\tP:1\tAnn\t99999999999999999999\t100"},
        {"date out of range", "board\tP:1\tAnn\t12\t99999999999"},
        {"negative date", "board\tP:1\tAnn\t12\t-1"},
        {"control character", "board\tP:\x01\tAnn\t12\t100"},
        {"empty field", "board\t\tAnn\t12\t100"},
        {"too many fields", "board\tP:1\tAnn\t12\t100\textra"},
    };
    for (const BadLine& bad : cases)
    {
        std::vector<std::string> warnings;
        std::string text =
            std::string("board\tP:2\tBob\t7\t100\n") + bad.line + "\nboard\tP:3\tCid\t9\t100\n";
        std::vector<social::StoredScore> scores =
            social::ParseStoredScores(text, "scores.txt", warnings);
        EXPECT_EQ(scores.size(), 2u) << bad.what;
        ASSERT_EQ(warnings.size(), 1u) << bad.what;
        EXPECT_EQ(warnings[0], "scores.txt:2: a damaged line was dropped") << bad.what;
    }

    // Many number parsers accept "nan", and NaN compares false with both 0 and 100, so a plain
    // check for values outside the range would let it through.
    const BadLine achievements[] = {
        {"percent over 100", "a\t100.5\t10"},
        {"negative percent", "a\t-1\t10"},
        {"NaN percent", "a\tnan\t10"},
        {"percent not a number", "a\tmost\t10"},
    };
    for (const BadLine& bad : achievements)
    {
        std::vector<std::string> warnings;
        EXPECT_TRUE(social::ParseStoredAchievements(bad.line, "achievements.txt", warnings).empty())
            << bad.what;
        EXPECT_EQ(warnings.size(), 1u) << bad.what;
    }
}

TEST(SocialStoreFormatTest, HugeFilesAreReadUpToTheLimit)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "board\tP:" + std::to_string(i) + "\tPlayer\t" + std::to_string(i) + "\t100\n";
    std::vector<std::string> warnings;
    // The lines past the limit are well formed, so the limit alone stops them, and they share one
    // warning instead of bringing one each.
    EXPECT_EQ(social::ParseStoredScores(text, "scores.txt", warnings).size(),
              social::kMaxStoreLines);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(SocialStoreFormatTest, StoredRecordsReadBackAsWritten)
{
    social::StoredScore score;
    score.score = {"board", -42, 1700000000, "", "P:1", 0};
    score.alias = "Ann";
    social::AchievementRecord achievement;
    achievement.identifier = "a";
    achievement.percentComplete = 33.3;
    achievement.lastReportedDate = 5;
    std::vector<std::string> warnings;
    std::vector<social::StoredScore> scores =
        social::ParseStoredScores(social::FormatStoredScores({score}), "scores.txt", warnings);
    std::vector<social::AchievementRecord> achievements = social::ParseStoredAchievements(
        social::FormatStoredAchievements({achievement}), "achievements.txt", warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].score.value, -42);
    EXPECT_EQ(scores[0].score.date, 1700000000);
    ASSERT_EQ(achievements.size(), 1u);
    // 33.3 has no exact binary form, so exact equality holds only if the writer puts out enough
    // digits to read back the same double.
    EXPECT_EQ(achievements[0].percentComplete, 33.3);
}
} // namespace
