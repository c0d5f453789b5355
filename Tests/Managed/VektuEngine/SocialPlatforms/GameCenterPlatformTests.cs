using System;
using System.Collections.Generic;
using VektuEngine;
using VektuEngine.SocialPlatforms;
using VektuEngine.SocialPlatforms.GameCenter;
using VektuEngine.SocialPlatforms.Impl;
using VektuTesting;
using Range = VektuEngine.SocialPlatforms.Range;

namespace VektuTests.SocialPlatforms
{
    public class GameCenterPlatformTests : GameCenterFixture
    {
        [Test]
        public void AuthenticationFillsTheLocalUserFromTheService()
        {
            Assert.IsFalse(platform.localUser.authenticated);
            Assert.IsTrue(Authenticate());
            ILocalUser user = platform.localUser;
            Assert.IsTrue(user.authenticated);
            Assert.AreEqual("Tester", user.userName);
            Assert.AreEqual("T:1", user.id);
            Assert.AreEqual(76, user.image.width, "no photo: the empty player image");

            Assert.IsTrue(Authenticate(), "a second authentication answers at once");
            Assert.AreEqual("Authenticate|LoadPhoto", SocialProbe.Requests());
        }

        [Test]
        public void FailedAuthenticationAnswersFalse()
        {
            SocialProbe.Fail("Authenticate", 1);
            Assert.IsFalse(Authenticate());
            Assert.IsFalse(platform.localUser.authenticated);
        }

        [Test]
        public void RequestsBeforeAuthenticationAnswerAtOnceWithoutTheService()
        {
            Assert.AreEqual(0, Answer<IUserProfile[]>(cb => platform.LoadUsers(new[] { "a" }, cb)).Length);
            Assert.AreEqual(0, Answer<IAchievement[]>(platform.LoadAchievements).Length);
            Assert.AreEqual(0, Answer<IAchievementDescription[]>(platform.LoadAchievementDescriptions).Length);
            Assert.AreEqual(0, Answer<IScore[]>(cb => platform.LoadScores("b", cb)).Length);
            Assert.IsFalse(AnswerBool(cb => platform.ReportScore(1, "b", cb)));
            Assert.IsFalse(AnswerBool(cb => platform.ReportProgress("a", 1.0, cb)));
            Assert.IsFalse(AnswerBool(cb => platform.LoadScores(new Leaderboard(), cb)));
            Assert.IsFalse(platform.GetLoading(new Leaderboard()));
            Assert.AreEqual("", SocialProbe.Requests());
        }

        [Test]
        public void BadScriptArgumentsNeverReachTheService()
        {
            Authenticate();
            string before = SocialProbe.Requests();
            Assert.AreEqual(0, Answer<IUserProfile[]>(cb => platform.LoadUsers(null, cb)).Length);
            Assert.AreEqual(0, Answer<IUserProfile[]>(cb => platform.LoadUsers(new[] { "a", "" }, cb)).Length);
            Assert.AreEqual(0, Answer<IScore[]>(cb => platform.LoadScores((string)null, cb)).Length);
            Assert.IsFalse(AnswerBool(cb => platform.ReportScore(1, "", cb)));
            Assert.IsFalse(AnswerBool(cb => platform.ReportProgress(null, 1.0, cb)));
            var ranges = new[] { new Range(-1, 10), new Range(1, 0), new Range(1, 101) };
            foreach (Range range in ranges)
                Assert.IsFalse(AnswerBool(cb => platform.LoadScores(new Leaderboard { id = "b", range = range }, cb)));
            var filtered = new Leaderboard { id = "b" };
            filtered.SetUserFilter(new string[] { null });
            Assert.IsFalse(AnswerBool(cb => platform.LoadScores(filtered, cb)));
            Assert.AreEqual(before, SocialProbe.Requests());
        }

        [Test]
        public void FriendsAndUsersLoadWithTheirPhotos()
        {
            SocialProbe.AddPlayer("Ann", "A:1", true);
            SocialProbe.AddPlayer("Bob", "B:2", true);
            SocialProbe.AddPlayer("Cid", "C:3", false);
            SocialProbe.AddPhoto("A:1", 8, 4);
            Authenticate();
            Assert.IsTrue(AnswerBool(cb => platform.LoadFriends(platform.localUser, cb)));
            IUserProfile[] friends = platform.localUser.friends;
            Assert.AreSequenceEqual(new[] { "A:1", "B:2" }, Array.ConvertAll(friends, f => f.id));
            Assert.IsTrue(friends[0].isFriend);
            Assert.AreEqual(UserState.Unknown, friends[0].state);
            Assert.AreEqual(8, friends[0].image.width, "the photo");
            Assert.AreEqual(4, friends[0].image.height);
            Color photo = friends[0].image.GetPixel(3, 2);
            Assert.IsTrue(photo.r > 0.99f && photo.g < 0.01f, "the photo's pixels: " + photo);
            Assert.AreEqual(76, friends[1].image.width, "no photo: the empty image");

            IUserProfile[] users = Answer<IUserProfile[]>(cb => platform.LoadUsers(new[] { "C:3", "A:1" }, cb));
            Assert.AreSequenceEqual(new[] { "Cid", "Ann" }, Array.ConvertAll(users, u => u.userName));
        }

        [Test]
        public void OverlappingFriendAndUserLoadsEachWaitForTheirOwnPhotos()
        {
            SocialProbe.AddPlayer("Ann", "A:1", true);
            SocialProbe.AddPlayer("Bob", "B:2", true);
            SocialProbe.AddPlayer("Cid", "C:3", false);
            SocialProbe.AddPhoto("A:1", 8, 4);
            SocialProbe.AddPhoto("C:3", 2, 2);
            Authenticate();
            SocialProbe.Hold("LoadPhoto");
            int friendAnswers = 0;
            IUserProfile[] users = null;
            platform.LoadFriends(platform.localUser, ok => { Assert.IsTrue(ok); ++friendAnswers; });
            platform.LoadUsers(new[] { "C:3", "A:1", "B:2" }, loaded => users = loaded);
            SocialProbe.Settle();
            Assert.AreEqual(0, friendAnswers, "friends answered before their photos came");
            Assert.IsNull(users, "users answered before their photos came");

            SocialProbe.Release("LoadPhoto");
            SocialProbe.Settle();
            Assert.AreEqual(1, friendAnswers);
            Assert.AreSequenceEqual(new[] { "A:1", "B:2" }, Array.ConvertAll(platform.localUser.friends, f => f.id));
            Assert.AreEqual(8, platform.localUser.friends[0].image.width);
            Assert.IsNotNull(users);
            Assert.AreSequenceEqual(new[] { "Cid", "Ann", "Bob" }, Array.ConvertAll(users, u => u.userName));
            Assert.AreSequenceEqual(new[] { 2, 8, 76 }, Array.ConvertAll(users, u => u.image.width));
        }

        [Test]
        public void FriendsOnAnOlderSystemGetEmptyImagesWithoutPhotoRequests()
        {
            SocialProbe.Reset(true, "4.3");
            SocialProbe.AddPlayer("Ann", "A:1", true);
            Authenticate();
            Assert.IsTrue(AnswerBool(cb => platform.LoadFriends(platform.localUser, cb)));
            Assert.AreEqual(76, platform.localUser.friends[0].image.width);
            Assert.AreEqual("Authenticate|LoadFriendIDs|LoadPlayers", SocialProbe.Requests());
        }

        [Test]
        public void UnsupportedSystemsAnswerFalse()
        {
            foreach (string version in new[] { "4.0", "3.2.1" })
            {
                SocialProbe.Reset(true, version);
                Assert.IsFalse(Authenticate(), version);
            }
            SocialProbe.Reset(false, "6.0");
            Assert.IsFalse(Authenticate(), "no service");
            Assert.IsFalse(AnswerBool(cb => platform.LoadFriends(platform.localUser, cb)));
            Assert.AreEqual("", SocialProbe.Requests());
        }

        [Test]
        public void ScoresReportAndLoadByCategoryAndBoard()
        {
            SocialProbe.AddScore("board", 300, "A:1", 1);
            SocialProbe.AddScore("board", 120, "T:1", 2);
            Authenticate();
            Assert.IsTrue(AnswerBool(cb => platform.ReportScore(55, "board", cb)));

            IScore[] scores = Answer<IScore[]>(cb => platform.LoadScores("board", cb));
            Assert.AreEqual("board 1 1 0 2", SocialProbe.LastQuery(), "one entry over all time");
            Assert.AreEqual(3, scores.Length);
            Assert.AreEqual(300L, scores[0].value);
            Assert.AreEqual("300 pts", scores[0].formattedValue);
            Assert.AreEqual(new DateTime(1970, 1, 2, 0, 0, 0, DateTimeKind.Utc), scores[0].date);

            var board = new Leaderboard { id = "board", range = new Range(2, 5), userScope = UserScope.FriendsOnly, timeScope = TimeScope.Week };
            Assert.IsTrue(AnswerBool(cb => platform.LoadScores(board, cb)));
            Assert.AreEqual("board 2 5 1 1", SocialProbe.LastQuery());
            Assert.AreEqual(3, board.scores.Length);
            Assert.AreEqual(120L, board.localUserScore.value);
            Assert.AreEqual(3u, board.maxRange);
            Assert.AreEqual("Board board", board.title);
            Assert.IsFalse(platform.GetLoading(board), "a finished load is not loading");

            var filtered = new Leaderboard { id = "board", range = new Range(3, 50), userScope = UserScope.FriendsOnly };
            filtered.SetUserFilter(new[] { "A:1", "T:1" });
            Assert.IsTrue(AnswerBool(cb => platform.LoadScores(filtered, cb)));
            Assert.AreEqual("board 1 10 0 2 A:1 T:1", SocialProbe.LastQuery());
        }

        [Test]
        public void FailedLoadsAnswerFalseOrEmpty()
        {
            SocialProbe.AddScore("board", 300, "A:1", 1);
            Authenticate();
            SocialProbe.Fail("LoadScores", 1);
            SocialProbe.Fail("ReportScore", 1);
            Assert.AreEqual(0, Answer<IScore[]>(cb => platform.LoadScores("board", cb)).Length);
            var board = new Leaderboard { id = "board" };
            Assert.IsFalse(AnswerBool(cb => platform.LoadScores(board, cb)));
            Assert.AreEqual(0, board.scores.Length);
            Assert.IsFalse(AnswerBool(cb => platform.ReportScore(1, "board", cb)));
        }

        [Test]
        public void TwoRequestsOfAKindAreBothAnswered()
        {
            Authenticate();
            var answers = new List<string>();
            platform.ReportScore(1, "board", ok => answers.Add("first " + ok));
            platform.ReportScore(2, "board", ok => answers.Add("second " + ok));
            var first = new Leaderboard { id = "board" };
            var second = new Leaderboard { id = "board" };
            platform.LoadScores(first, ok => answers.Add("board one " + ok));
            platform.LoadScores(second, ok => answers.Add("board two " + ok));
            SocialProbe.Settle();
            Assert.AreSequenceEqual(new[] { "first True", "second True", "board one True", "board two True" }, answers);
        }

        [Test]
        public void ProgressReportsGoThroughTheCache()
        {
            SocialProbe.AddAchievement("half", 50.0);
            SocialProbe.AddAchievement("done", 100.0);
            SocialProbe.AddDescription("half", "Half way", 10);
            Authenticate();
            GameCenterPlatform.ShowDefaultAchievementCompletionBanner(true);
            var cases = new[] {
                new { id = "half", percent = 50.0, answer = false },
                new { id = "half", percent = 60.0, answer = true },
                new { id = "done", percent = 100.0, answer = false },
                new { id = "fresh", percent = 20.0, answer = true },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.answer, AnswerBool(cb => platform.ReportProgress(c.id, c.percent, cb)), c.id + " " + c.percent);
            Assert.AreEqual("Authenticate|LoadPhoto|LoadAchievements|ReportAchievement banner|ReportAchievement banner",
                            SocialProbe.Requests(), "the cache is filled once");

            IAchievement[] achievements = Answer<IAchievement[]>(platform.LoadAchievements);
            Assert.AreEqual(3, achievements.Length);
            Assert.AreEqual(60.0, Array.Find(achievements, a => a.id == "half").percentCompleted);
            Assert.IsTrue(Array.Find(achievements, a => a.id == "done").completed);
        }

        [Test]
        public void AFailedCacheFillAnswersFalse()
        {
            Authenticate();
            SocialProbe.Fail("LoadAchievements", 1);
            Assert.IsFalse(AnswerBool(cb => platform.ReportProgress("a", 10.0, cb)));
            Assert.AreEqual(0, Answer<IAchievement[]>(platform.LoadAchievements).Length);
        }

        [Test]
        public void DescriptionsLoadWithTheirImages()
        {
            SocialProbe.AddDescription("first", "First", 10);
            SocialProbe.AddDescription("second", "Second", 20);
            SocialProbe.AddPhoto("second", 16, 16);
            Authenticate();
            IAchievementDescription[] descriptions = Answer<IAchievementDescription[]>(platform.LoadAchievementDescriptions);
            Assert.AreSequenceEqual(new[] { 10, 20 }, Array.ConvertAll(descriptions, d => d.points));
            Assert.AreEqual("First", descriptions[0].title);
            Assert.IsNull(descriptions[0].image, "a failed image leaves none");
            Assert.AreEqual(16, descriptions[1].image.width);
        }

        [Test]
        public void NoDescriptionsAnswerOnceWithoutImages()
        {
            Authenticate();
            int answers = 0;
            platform.LoadAchievementDescriptions(list => { Assert.AreEqual(0, list.Length); ++answers; });
            SocialProbe.Settle();
            Assert.AreEqual(1, answers);
            Assert.IsFalse(SocialProbe.Requests().Contains("LoadAchievementImage"));
        }

        [Test]
        public void ResetAndViewsGoToTheService()
        {
            Assert.IsTrue(AnswerBool(GameCenterPlatform.ResetAllAchievements));
            platform.ShowAchievementsUI();
            platform.ShowLeaderboardUI();
            SocialProbe.Settle();
            Assert.AreEqual("ResetAchievements|ShowAchievements|ShowLeaderboards", SocialProbe.Requests());
        }
    }
}
