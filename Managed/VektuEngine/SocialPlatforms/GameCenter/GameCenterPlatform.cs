using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VektuEngine.SocialPlatforms.Impl;

namespace VektuEngine.SocialPlatforms.GameCenter
{
    // The social platform over the native service. Requests go to native code; its answers come
    // back by name to the static callbacks below, on the main thread or on a service thread, so
    // all static state is taken under one lock. Each kind of request keeps its callers in order,
    // so a second request before the first is answered loses no caller.
    public class GameCenterPlatform : ISocialPlatform
    {
        internal const string NotAuthenticated = "Social: the local user must authenticate first";
        const int MaxRangeCount = 100;

        static readonly object s_Lock = new object();
        static readonly Queue<Action<bool>> s_AuthenticateCallbacks = new Queue<Action<bool>>();
        static readonly Queue<Action<bool>> s_FriendsCallbacks = new Queue<Action<bool>>();
        static readonly Queue<Action<IUserProfile[]>> s_UsersCallbacks = new Queue<Action<IUserProfile[]>>();
        static readonly Queue<Action<IAchievementDescription[]>> s_DescriptionCallbacks =
            new Queue<Action<IAchievementDescription[]>>();
        static readonly Queue<Action<IAchievement[]>> s_AchievementCallbacks = new Queue<Action<IAchievement[]>>();
        static readonly Queue<Action<bool>> s_ProgressCallbacks = new Queue<Action<bool>>();
        static readonly Queue<Action<bool>> s_ScoreCallbacks = new Queue<Action<bool>>();
        static readonly Queue<Action<IScore[]>> s_ScoreLoadCallbacks = new Queue<Action<IScore[]>>();
        static readonly Queue<Action<bool>> s_LeaderboardCallbacks = new Queue<Action<bool>>();
        static readonly Queue<Action<bool>> s_ResetCallbacks = new Queue<Action<bool>>();
        static AchievementDescription[] s_AchievementDescriptions = new AchievementDescription[0];
        static UserProfile[] s_Friends = new UserProfile[0];
        static UserProfile[] s_Users = new UserProfile[0];
        static LocalUser s_LocalUser;
        // Loads in flight, oldest first; a finished load's handle leaves and frees its loader.
        static readonly List<GcLeaderboard> s_Leaderboards = new List<GcLeaderboard>();

        public ILocalUser localUser
        {
            get
            {
                lock (s_Lock)
                {
                    if (s_LocalUser == null)
                        s_LocalUser = new LocalUser();
                    if (Internal_Authenticated() && s_LocalUser.id == SocialTexts.DefaultUserID)
                        PopulateLocalUser();
                    return s_LocalUser;
                }
            }
        }

        void ISocialPlatform.Authenticate(ILocalUser user, Action<bool> callback)
        {
            Remember(s_AuthenticateCallbacks, callback);
            Internal_Authenticate();
        }

        void ISocialPlatform.LoadFriends(ILocalUser user, Action<bool> callback)
        {
            Remember(s_FriendsCallbacks, callback);
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication() || !CheckIDs(userIDs, "user IDs"))
            {
                Call(callback, new UserProfile[0]);
                return;
            }
            Remember(s_UsersCallbacks, callback);
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication() || !CheckText(id, "achievement ID"))
            {
                Call(callback, false);
                return;
            }
            Remember(s_ProgressCallbacks, callback);
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                Call(callback, new AchievementDescription[0]);
                return;
            }
            Remember(s_DescriptionCallbacks, callback);
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                Call(callback, new Achievement[0]);
                return;
            }
            Remember(s_AchievementCallbacks, callback);
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication() || !CheckText(board, "leaderboard ID"))
            {
                Call(callback, false);
                return;
            }
            Remember(s_ScoreCallbacks, callback);
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication() || !CheckText(category, "leaderboard ID"))
            {
                Call(callback, new Score[0]);
                return;
            }
            Remember(s_ScoreLoadCallbacks, callback);
            Internal_LoadScores(category);
        }

        void ISocialPlatform.LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                Call(callback, false);
                return;
            }
            Leaderboard generic = (Leaderboard)board;
            string[] filter = generic.GetUserFilter();
            bool filtered = filter != null && filter.Length > 0;
            if (!CheckText(generic.id, "leaderboard ID") || (filtered && !CheckIDs(filter, "user filter")) ||
                (!filtered && !CheckRange(generic.range)))
            {
                Call(callback, false);
                return;
            }
            var handle = new GcLeaderboard(generic);
            lock (s_Lock)
            {
                s_LeaderboardCallbacks.Enqueue(callback);
                s_Leaderboards.Add(handle);
            }
            if (filtered)
                handle.Internal_LoadScoresWithUsers(generic.id, (int)generic.timeScope, filter);
            else
                handle.Internal_LoadScores(generic.id, generic.range.from, generic.range.count,
                                           (int)generic.userScope, (int)generic.timeScope);
        }

        bool ISocialPlatform.GetLoading(ILeaderboard board)
        {
            if (!VerifyAuthentication())
                return false;
            GcLeaderboard handle;
            lock (s_Lock)
                handle = s_Leaderboards.Find(candidate => candidate.Contains((Leaderboard)board));
            return handle != null && handle.Loading();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            Remember(s_ResetCallbacks, callback);
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        bool VerifyAuthentication()
        {
            if (localUser.authenticated)
                return true;
            Debug.Log(NotAuthenticated);
            return false;
        }

        static bool CheckText(string text, string what)
        {
            if (!string.IsNullOrEmpty(text))
                return true;
            Debug.LogWarning("Social: the " + what + " is null or empty");
            return false;
        }

        static bool CheckIDs(string[] ids, string what)
        {
            if (ids == null)
            {
                Debug.LogWarning("Social: the " + what + " are null");
                return false;
            }
            foreach (string id in ids)
            {
                if (!CheckText(id, what))
                    return false;
            }
            return true;
        }

        static bool CheckRange(Range range)
        {
            if (range.from >= 1 && range.count >= 1 && range.count <= MaxRangeCount)
                return true;
            Debug.LogWarning("Social: a leaderboard range starts at 1 or later and holds 1 to " +
                             MaxRangeCount + " ranks, not [" + range.from + "," + range.count + "]");
            return false;
        }

        static void Remember<T>(Queue<T> callers, T callback)
        {
            lock (s_Lock)
                callers.Enqueue(callback);
        }

        // The oldest caller of a kind, or null when none waits.
        static T Next<T>(Queue<T> callers) where T : class
        {
            lock (s_Lock)
                return callers.Count > 0 ? callers.Dequeue() : null;
        }

        static void Call<T>(Action<T> callback, T value)
        {
            if (callback != null)
                callback(value);
        }

        static void PopulateLocalUser()
        {
            lock (s_Lock)
            {
                s_LocalUser.SetAuthenticated(Internal_Authenticated());
                s_LocalUser.SetUserName(Internal_UserName());
                s_LocalUser.SetUserID(Internal_UserID());
                s_LocalUser.SetUnderage(Internal_Underage());
                s_LocalUser.SetImage(Internal_UserImage());
            }
        }

        static void AuthenticateCallbackWrapper(int result)
        {
            lock (s_Lock)
            {
                if (s_AuthenticateCallbacks.Count == 0)
                    return;
                if (s_LocalUser == null)
                    s_LocalUser = new LocalUser();
                PopulateLocalUser();
            }
            Call(Next(s_AuthenticateCallbacks), result == 1);
        }

        // The array stays when it has that size already, so a reload keeps its entries.
        static T[] Resized<T>(T[] array, int size) where T : class
        {
            if (size < 0)
                size = 0;
            return array != null && array.Length == size ? array : new T[size];
        }

        static void ClearFriends(int size)
        {
            lock (s_Lock)
                s_Friends = Resized(s_Friends, size);
        }

        static void ClearUsers(int size)
        {
            lock (s_Lock)
                s_Users = Resized(s_Users, size);
        }

        static void ClearAchievementDescriptions(int size)
        {
            lock (s_Lock)
                s_AchievementDescriptions = Resized(s_AchievementDescriptions, size);
        }

        static void SetFriends(GcUserProfileData data, int number)
        {
            lock (s_Lock)
                data.AddToArray(ref s_Friends, number);
        }

        static void SetUser(GcUserProfileData data, int number)
        {
            lock (s_Lock)
                data.AddToArray(ref s_Users, number);
        }

        static bool InRange<T>(T[] array, int number, string what)
        {
            if (array != null && number >= 0 && number < array.Length)
                return true;
            Debug.Log("Social: " + what + " index outside the list was ignored: " + number);
            return false;
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            lock (s_Lock)
            {
                if (InRange(s_AchievementDescriptions, number, "an achievement description"))
                    s_AchievementDescriptions[number] = data.ToAchievementDescription();
            }
        }

        static void SetFriendImage(Texture2D texture, int number)
        {
            lock (s_Lock)
            {
                if (InRange(s_Friends, number, "a friend image") && s_Friends[number] != null)
                    s_Friends[number].SetImage(texture);
            }
        }

        static void SetUserImage(Texture2D texture, int number)
        {
            lock (s_Lock)
            {
                if (InRange(s_Users, number, "a user image") && s_Users[number] != null)
                    s_Users[number].SetImage(texture);
            }
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            lock (s_Lock)
            {
                if (InRange(s_AchievementDescriptions, number, "an achievement image") &&
                    s_AchievementDescriptions[number] != null)
                    s_AchievementDescriptions[number].SetImage(texture);
            }
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            lock (s_Lock)
            {
                if (s_Friends != null && s_LocalUser != null)
                    s_LocalUser.SetFriends(s_Friends);
            }
            Call(Next(s_FriendsCallbacks), result == 1);
        }

        static void TriggerUsersCallbackWrapper()
        {
            UserProfile[] users;
            lock (s_Lock)
                users = s_Users;
            Call(Next(s_UsersCallbacks), (IUserProfile[])users);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            AchievementDescription[] descriptions;
            lock (s_Lock)
                descriptions = s_AchievementDescriptions;
            if (descriptions == null)
                return;
            if (descriptions.Length == 0)
                Debug.Log("Social: no achievement descriptions were returned");
            Call(Next(s_DescriptionCallbacks), (IAchievementDescription[])descriptions);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] records)
        {
            Action<IAchievement[]> callback = Next(s_AchievementCallbacks);
            if (callback == null)
                return;
            int count = records == null ? 0 : records.Length;
            if (count == 0)
                Debug.Log("Social: no achievements were returned");
            var achievements = new Achievement[count];
            for (int i = 0; i < count; ++i)
                achievements[i] = records[i].ToAchievement();
            callback(achievements);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] records)
        {
            Action<IScore[]> callback = Next(s_ScoreLoadCallbacks);
            if (callback == null)
                return;
            var scores = new Score[records == null ? 0 : records.Length];
            for (int i = 0; i < scores.Length; ++i)
                scores[i] = records[i].ToScore();
            callback(scores);
        }

        static void ProgressCallbackWrapper(bool result)
        {
            Call(Next(s_ProgressCallbacks), result);
        }

        static void ScoreCallbackWrapper(bool result)
        {
            Call(Next(s_ScoreCallbacks), result);
        }

        static void LeaderboardCallbackWrapper(bool result)
        {
            GcLeaderboard finished = null;
            lock (s_Lock)
            {
                if (s_Leaderboards.Count > 0)
                {
                    finished = s_Leaderboards[0];
                    s_Leaderboards.RemoveAt(0);
                }
            }
            if (finished != null)
                finished.Dispose();
            Call(Next(s_LeaderboardCallbacks), result);
        }

        static void TriggerResetAchievementCallback(bool result)
        {
            Call(Next(s_ResetCallbacks), result);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
    }
}
