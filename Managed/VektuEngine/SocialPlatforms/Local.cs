using System;
using System.Collections.Generic;
using VektuEngine.SocialPlatforms.Impl;

namespace VektuEngine.SocialPlatforms
{
    // A social platform kept in memory over sample players, achievements and one leaderboard;
    // every request is answered at once on the calling thread.
    public class Local : ISocialPlatform
    {
        internal const string NotAuthenticated = "Social: the local user must authenticate first";
        const string LocalPlayerID = "local-player";
        const string LocalPlayerName = "Local player";
        const string SampleBoardID = "sample-board";
        const string FormattedSuffix = " points";

        static LocalUser s_LocalUser;
        static IComparer<IScore> s_ScoreComparison;

        List<UserProfile> m_Friends = new List<UserProfile>();
        List<UserProfile> m_Users = new List<UserProfile>();
        List<AchievementDescription> m_AchievementDescriptions = new List<AchievementDescription>();
        List<Achievement> m_Achievements = new List<Achievement>();
        List<Leaderboard> m_Leaderboards = new List<Leaderboard>();
        Texture2D m_DefaultTexture;

        public ILocalUser localUser
        {
            get
            {
                if (s_LocalUser == null)
                    s_LocalUser = new LocalUser();
                return s_LocalUser;
            }
        }

        void ISocialPlatform.Authenticate(ILocalUser user, Action<bool> callback)
        {
            LocalUser local = (LocalUser)user;
            m_DefaultTexture = CreateDummyTexture(32, 32);
            PopulateStaticData();
            local.SetAuthenticated(true);
            local.SetUnderage(false);
            local.SetUserID(LocalPlayerID);
            local.SetUserName(LocalPlayerName);
            local.SetImage(m_DefaultTexture);
            if (callback != null)
                callback(true);
        }

        void ISocialPlatform.LoadFriends(ILocalUser user, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            ((LocalUser)user).SetFriends(m_Friends.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyUser())
                return;
            var found = new List<UserProfile>();
            foreach (string userID in userIDs ?? new string[0])
            {
                found.AddRange(m_Users.FindAll(user => user.id == userID));
                found.AddRange(m_Friends.FindAll(user => user.id == userID));
            }
            if (callback != null)
                callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Achievement achievement in m_Achievements)
            {
                if (achievement.id == id && achievement.percentCompleted <= progress)
                {
                    achievement.SetCompleted(progress >= 100.0);
                    achievement.SetHidden(false);
                    achievement.SetLastReportedDate(DateTime.Now);
                    achievement.percentCompleted = progress;
                    Answer(callback, true);
                    return;
                }
            }
            if (m_AchievementDescriptions.Exists(description => description.id == id))
            {
                m_Achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                Answer(callback, true);
                return;
            }
            Debug.LogError("Social: no achievement or description has the ID " + id);
            Answer(callback, false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_AchievementDescriptions.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_Achievements.ToArray());
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard leaderboard = m_Leaderboards.Find(candidate => candidate.id == board);
            if (leaderboard == null)
            {
                Debug.LogError("Social: no leaderboard has the ID " + board);
                Answer(callback, false);
                return;
            }
            var scores = new List<IScore>(leaderboard.scores);
            scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + FormattedSuffix, 0));
            leaderboard.SetScores(scores.ToArray());
            Answer(callback, true);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard leaderboard = m_Leaderboards.Find(candidate => candidate.id == leaderboardID);
            if (leaderboard == null)
                return;
            SortScores(leaderboard);
            if (callback != null)
                callback(leaderboard.scores);
        }

        void ISocialPlatform.LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard target = (Leaderboard)board;
            foreach (Leaderboard stored in m_Leaderboards)
            {
                if (stored.id != target.id)
                    continue;
                target.SetTitle(stored.title);
                target.SetScores(stored.scores);
                target.SetMaxRange((uint)stored.scores.Length);
            }
            SortScores(target);
            SetLocalPlayerScore(target);
            Answer(callback, true);
        }

        bool ISocialPlatform.GetLoading(ILeaderboard board)
        {
            if (!VerifyUser())
                return false;
            return ((Leaderboard)board).loadingFlag;
        }

        public void ShowAchievementsUI()
        {
            Debug.Log("Social: the achievements view is not shown by the in-memory platform");
        }

        public void ShowLeaderboardUI()
        {
            Debug.Log("Social: the leaderboard view is not shown by the in-memory platform");
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        bool VerifyUser()
        {
            if (localUser.authenticated)
                return true;
            Debug.LogError(NotAuthenticated);
            return false;
        }

        static void Answer(Action<bool> callback, bool result)
        {
            if (callback != null)
                callback(result);
        }

        void PopulateStaticData()
        {
            m_Friends.Add(new UserProfile("Ada", "friend-1", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Brin", "friend-2", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Cato", "friend-3", true, UserState.Online, m_DefaultTexture));
            m_Users.Add(new UserProfile("Dara", "user-1", false, UserState.Unknown, m_DefaultTexture));
            m_Users.Add(new UserProfile("Eske", "user-2", false, UserState.Unknown, m_DefaultTexture));
            m_AchievementDescriptions.Add(new AchievementDescription(
                "first-steps", "First steps", m_DefaultTexture, "You took your first steps",
                "Take your first steps", false, 10));
            m_AchievementDescriptions.Add(new AchievementDescription(
                "sharpshooter", "Sharpshooter", m_DefaultTexture, "You hit ten targets",
                "Hit ten targets", false, 20));
            m_AchievementDescriptions.Add(new AchievementDescription(
                "survivor", "Survivor", m_DefaultTexture, "You survived a whole match",
                "Survive a whole match", false, 15));
            var board = new Leaderboard();
            board.SetTitle("Sample scores");
            board.id = SampleBoardID;
            DateTime yesterday = DateTime.Now.AddDays(-1);
            board.SetScores(new IScore[] {
                new Score(SampleBoardID, 300, "friend-1", yesterday, "300 points", 1),
                new Score(SampleBoardID, 255, "friend-2", yesterday, "255 points", 2),
                new Score(SampleBoardID, 55, "friend-3", yesterday, "55 points", 3),
                new Score(SampleBoardID, 10, "user-1", yesterday, "10 points", 4),
            });
            m_Leaderboards.Add(board);
        }

        static Texture2D CreateDummyTexture(int width, int height)
        {
            var texture = new Texture2D(width, height);
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                    texture.SetPixel(x, y, (x & y) > 0 ? Color.white : Color.gray);
            }
            texture.Apply();
            return texture;
        }

        static void SortScores(Leaderboard board)
        {
            if (s_ScoreComparison == null)
                s_ScoreComparison = new HighestValueFirst();
            var sorted = new List<IScore>(board.scores);
            sorted.Sort(s_ScoreComparison);
            for (int i = 0; i < sorted.Count; ++i)
                ((Score)sorted[i]).SetRank(i + 1);
        }

        void SetLocalPlayerScore(Leaderboard board)
        {
            foreach (IScore score in board.scores)
            {
                if (score.userID == localUser.id)
                {
                    board.SetLocalUserScore(score);
                    return;
                }
            }
        }

        sealed class HighestValueFirst : IComparer<IScore>
        {
            public int Compare(IScore a, IScore b)
            {
                return b.value.CompareTo(a.value);
            }
        }
    }
}
