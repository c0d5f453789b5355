using System;

namespace VektuEngine.SocialPlatforms.Impl
{
    // Texts and the date the social objects start with. The default user ID holds characters no
    // real player ID has, so a profile still carrying it has never been filled.
    internal static class SocialTexts
    {
        public const string DefaultUserName = "Nobody";
        public const string DefaultUserID = "<no user>";
        public const string DefaultAchievementID = "<no achievement>";
        public const string DefaultLeaderboardID = "<no leaderboard>";
        public const string PlaceholderLeaderboard = "<unnamed leaderboard>";
        public const string Separator = " - ";
        public static readonly DateTime DefaultDate = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
    }
}
