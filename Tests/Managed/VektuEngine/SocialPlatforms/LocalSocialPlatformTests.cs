using System;
using System.Collections.Generic;
using System.Reflection;
using VektuEngine;
using VektuEngine.SocialPlatforms;
using VektuEngine.SocialPlatforms.Impl;
using VektuTesting;

namespace VektuTests.SocialPlatforms
{
    // The in-memory platform, each test on a new platform and a new, unauthenticated local user.
    public class LocalSocialPlatformTests
    {
        const string Board = "sample-board";
        readonly ISocialPlatform m_Platform = new Local();

        public LocalSocialPlatformTests()
        {
            typeof(Local).GetField("s_LocalUser", BindingFlags.NonPublic | BindingFlags.Static)
                .SetValue(null, null);
        }

        void Authenticate()
        {
            bool answered = false;
            m_Platform.Authenticate(m_Platform.localUser, ok => answered = ok);
            Assert.IsTrue(answered);
        }

        Leaderboard LoadBoard()
        {
            var board = new Leaderboard { id = Board };
            bool answered = false;
            m_Platform.LoadScores(board, ok => answered = ok);
            Assert.IsTrue(answered);
            return board;
        }

        [Test]
        public void RequestsBeforeAuthenticationLogAndAnswerNothing()
        {
            int answers = 0;
            var requests = new Action[] {
                () => m_Platform.LoadFriends(m_Platform.localUser, ok => ++answers),
                () => m_Platform.LoadUsers(new[] { "friend-1" }, users => ++answers),
                () => m_Platform.ReportProgress("first-steps", 10.0, ok => ++answers),
                () => m_Platform.LoadAchievementDescriptions(list => ++answers),
                () => m_Platform.LoadAchievements(list => ++answers),
                () => m_Platform.ReportScore(1, Board, ok => ++answers),
                () => m_Platform.LoadScores(Board, scores => ++answers),
                () => m_Platform.LoadScores(new Leaderboard(), ok => ++answers),
            };
            using (var log = new LogRecorder())
            {
                foreach (Action request in requests)
                    request();
                Assert.IsFalse(m_Platform.GetLoading(new Leaderboard()));
                Assert.AreEqual(requests.Length + 1, log.errors.Count);
                Assert.IsTrue(log.errors[0].Contains("authenticate"), log.errors[0]);
            }
            Assert.AreEqual(0, answers);
        }

        [Test]
        public void AuthenticationFillsTheLocalUserAndTheSampleData()
        {
            Authenticate();
            ILocalUser user = m_Platform.localUser;
            Assert.IsTrue(user.authenticated);
            Assert.IsFalse(user.underage);
            Assert.AreEqual(32, user.image.width);
            Assert.IsTrue(Mathf.Abs(user.image.GetPixel(0, 5).r - 0.5F) < 0.01F, "x & y == 0 is grey");
            Assert.AreEqual(Color.white, user.image.GetPixel(3, 5), "x & y > 0 is white");
            m_Platform.LoadFriends(user, null);
            Assert.AreEqual(3, user.friends.Length);
            Assert.AreEqual(UserState.Online, user.friends[0].state);
            Assert.IsTrue(ReferenceEquals(user, new Local().localUser), "the local user outlives its platform");

            IAchievementDescription[] descriptions = null;
            m_Platform.LoadAchievementDescriptions(list => descriptions = list);
            Assert.AreSequenceEqual(new[] { 10, 20, 15 }, Array.ConvertAll(descriptions, d => d.points));

            Authenticate();
            m_Platform.LoadFriends(user, null);
            Assert.AreEqual(6, user.friends.Length, "a second authentication appends the sample again");
            IUserProfile[] users = null;
            m_Platform.LoadUsers(new[] { "user-1", "user-2" }, found => users = found);
            Assert.AreEqual(4, users.Length);
        }

        [Test]
        public void LoadUsersReturnsUsersThenFriendsPerID()
        {
            Authenticate();
            var friends = (List<UserProfile>)typeof(Local)
                .GetField("m_Friends", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(m_Platform);
            friends.Add(new UserProfile("Twin", "user-2", true));
            IUserProfile[] users = null;
            m_Platform.LoadUsers(new[] { "user-2", "nobody", "friend-3" }, found => users = found);
            Assert.AreSequenceEqual(new[] { "user-2", "user-2", "friend-3" },
                                    Array.ConvertAll(users, u => u.id));
            Assert.IsFalse(users[0].isFriend);
            Assert.IsTrue(users[1].isFriend);
        }

        [Test]
        public void ScoresAreRankedByValueWhileTheArrayKeepsReportOrder()
        {
            Authenticate();
            Leaderboard board = LoadBoard();
            Assert.AreSequenceEqual(new long[] { 300, 255, 55, 10 }, Array.ConvertAll(board.scores, s => s.value));
            Assert.AreSequenceEqual(new[] { 1, 2, 3, 4 }, Array.ConvertAll(board.scores, s => s.rank));
            Assert.AreEqual(4u, board.maxRange);
            Assert.AreEqual(0L, board.localUserScore.value, "no local score yet");

            bool reported = false;
            m_Platform.ReportScore(500, Board, ok => reported = ok);
            Assert.IsTrue(reported);
            board = LoadBoard();
            Assert.AreSequenceEqual(new long[] { 300, 255, 55, 10, 500 }, Array.ConvertAll(board.scores, s => s.value));
            Assert.AreSequenceEqual(new[] { 2, 3, 4, 5, 1 }, Array.ConvertAll(board.scores, s => s.rank));
            Assert.AreEqual(500L, board.localUserScore.value);
            Assert.AreEqual(1, board.localUserScore.rank);
            Assert.AreEqual(m_Platform.localUser.id, board.localUserScore.userID);

            IScore[] byID = null;
            m_Platform.LoadScores(Board, scores => byID = scores);
            Assert.AreEqual(5, byID.Length);
            bool called = false;
            m_Platform.LoadScores("no-such-board", scores => called = true);
            Assert.IsFalse(called, "an unknown board answers nothing");
        }

        [Test]
        public void UnknownBoardsAndAchievementsAnswerFalse()
        {
            Authenticate();
            var answers = new List<bool>();
            using (var log = new LogRecorder())
            {
                m_Platform.ReportScore(1, "no-such-board", answers.Add);
                m_Platform.ReportProgress("no-such-achievement", 10.0, answers.Add);
                Assert.AreEqual(2, log.errors.Count);
            }
            Assert.AreSequenceEqual(new[] { false, false }, answers);
            var board = new Leaderboard { id = "no-such-board" };
            bool loaded = false;
            m_Platform.LoadScores(board, ok => loaded = ok);
            Assert.IsTrue(loaded, "a board with no stored twin still loads, empty");
            Assert.AreEqual(0, board.scores.Length);
        }

        [Test]
        public void ProgressUpdatesTheFirstAchievementNotAhead()
        {
            Authenticate();
            var answers = new List<bool>();
            m_Platform.ReportProgress("first-steps", 50.0, answers.Add);
            m_Platform.ReportProgress("first-steps", 40.0, answers.Add);
            IAchievement[] achievements = null;
            m_Platform.LoadAchievements(list => achievements = list);
            Assert.AreSequenceEqual(new[] { 50.0, 40.0 }, Array.ConvertAll(achievements, a => a.percentCompleted));

            m_Platform.ReportProgress("first-steps", 100.0, answers.Add);
            m_Platform.LoadAchievements(list => achievements = list);
            Assert.AreEqual(2, achievements.Length);
            Assert.AreEqual(100.0, achievements[0].percentCompleted);
            Assert.IsTrue(achievements[0].completed);
            Assert.IsFalse(achievements[1].completed);
            Assert.AreSequenceEqual(new[] { true, true, true }, answers);
        }
    }
}
