using System;
using System.Collections.Generic;
using VektuEngine;
using VektuEngine.SocialPlatforms;
using VektuEngine.SocialPlatforms.Impl;
using VektuTesting;

namespace VektuTests.SocialPlatforms
{
    // A platform that records which requests reach it.
    sealed class RecordingPlatform : ISocialPlatform
    {
        public readonly List<string> requests = new List<string>();
        readonly LocalUser m_User = new LocalUser();

        public ILocalUser localUser { get { requests.Add("localUser"); return m_User; } }
        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback) { requests.Add("LoadUsers " + userIDs.Length); }
        public void ReportProgress(string id, double progress, Action<bool> callback) { requests.Add("ReportProgress " + id + " " + progress); }
        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback) { requests.Add("LoadAchievementDescriptions"); }
        public void LoadAchievements(Action<IAchievement[]> callback) { requests.Add("LoadAchievements"); }
        public IAchievement CreateAchievement() { requests.Add("CreateAchievement"); return new Achievement(); }
        public void ReportScore(long score, string board, Action<bool> callback) { requests.Add("ReportScore " + score + " " + board); }
        public void LoadScores(string id, Action<IScore[]> callback) { requests.Add("LoadScores " + id); }
        public ILeaderboard CreateLeaderboard() { requests.Add("CreateLeaderboard"); return new Leaderboard(); }
        public void ShowAchievementsUI() { requests.Add("ShowAchievementsUI"); }
        public void ShowLeaderboardUI() { requests.Add("ShowLeaderboardUI"); }
        public void Authenticate(ILocalUser user, Action<bool> callback) { requests.Add("Authenticate"); }
        public void LoadFriends(ILocalUser user, Action<bool> callback) { requests.Add("LoadFriends"); }
        public void LoadScores(ILeaderboard board, Action<bool> callback) { requests.Add("LoadScores board " + board.id); }
        public bool GetLoading(ILeaderboard board) { requests.Add("GetLoading " + board.id); return true; }
    }

    public class SocialApiTests
    {
        [Test]
        public static void NewObjectsStartWithTheirDefaults()
        {
            var board = new Leaderboard();
            Assert.AreEqual(1, board.range.from);
            Assert.AreEqual(10, board.range.count);
            Assert.AreEqual(TimeScope.AllTime, board.timeScope);
            Assert.AreEqual(UserScope.Global, board.userScope);
            Assert.AreEqual(0, board.scores.Length);
            Assert.AreEqual(0u, board.maxRange);
            Assert.AreEqual(0, board.GetUserFilter().Length);
            Assert.AreEqual(board.id, board.title);
            Assert.AreEqual(0L, board.localUserScore.value);

            var score = new Score("board", 5);
            Assert.AreEqual(-1, score.rank);
            Assert.AreEqual("", score.formattedValue);
            var profile = new UserProfile();
            Assert.AreEqual(profile.id, score.userID, "a score's default user is a new profile's");
            Assert.AreEqual(UserState.Unknown, profile.state);
            Assert.IsFalse(profile.isFriend);
            Assert.AreEqual(32, profile.image.width);
            Assert.AreEqual(-1L, new Score().value);

            var user = new LocalUser();
            Assert.AreEqual(0, user.friends.Length);
            Assert.IsFalse(user.authenticated);
            Assert.IsFalse(user.underage);

            var achievement = new Achievement("a", 12.5);
            Assert.IsFalse(achievement.completed);
            Assert.IsFalse(achievement.hidden);
            Assert.AreEqual(12.5, achievement.percentCompleted);
            Assert.AreEqual(0.0, new Achievement().percentCompleted);
        }

        [Test]
        public static void TextFormsCarryTheValuesInOrder()
        {
            string profile = new UserProfile("Ann", "id-7", true).ToString();
            Assert.IsTrue(profile.IndexOf("id-7") < profile.IndexOf("Ann"), profile);
            string score = new Score("board-2", 77, "player-3", DateTime.Now, "77 pts", 4).ToString();
            foreach (string part in new[] { "4", "77", "board-2", "player-3" })
                Assert.IsTrue(score.Contains(part), score);
            string board = new Leaderboard().ToString();
            Assert.IsTrue(board.Contains("[1,10]"), board);
        }

        [Test]
        public static void EveryRequestGoesToTheActivePlatform()
        {
            ISocialPlatform previous = Social.Active;
            var before = new Leaderboard { id = "made-before" };
            var user = new LocalUser();
            var platform = new RecordingPlatform();
            try
            {
                Social.Active = platform;
                Assert.AreEqual(platform, ActivePlatform.Instance);
                user.Authenticate(null);
                user.LoadFriends(null);
                before.LoadScores(null);
                Assert.IsTrue(before.loading);
                new Achievement("ach", 50.0).ReportProgress(null);
                new Score("b", 9).ReportScore(null);
                Social.LoadUsers(new[] { "x", "y" }, null);
                Social.ReportProgress("p", 1.0, null);
                Social.LoadAchievementDescriptions(null);
                Social.LoadAchievements(null);
                Social.ReportScore(3, "c", null);
                Social.LoadScores("d", null);
                Social.CreateLeaderboard();
                Social.CreateAchievement();
                Social.ShowAchievementsUI();
                Social.ShowLeaderboardUI();
                Assert.IsNotNull(Social.localUser);
            }
            finally
            {
                Social.Active = previous;
            }
            Assert.AreSequenceEqual(new[] {
                "Authenticate", "LoadFriends", "LoadScores board made-before", "GetLoading made-before",
                "ReportProgress ach 50", "ReportScore 9 b", "LoadUsers 2", "ReportProgress p 1",
                "LoadAchievementDescriptions", "LoadAchievements", "ReportScore 3 c", "LoadScores d",
                "CreateLeaderboard", "CreateAchievement", "ShowAchievementsUI", "ShowLeaderboardUI",
                "localUser" }, platform.requests);
        }
    }
}
