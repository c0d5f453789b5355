namespace VektuEngine.SocialPlatforms
{
    // Whether a user is online; a profile made here or from the native service starts Unknown.
    public enum UserState
    {
        Online = 0,
        OnlineAndAway = 1,
        OnlineAndBusy = 2,
        Unknown = 3,
        Offline = 4,
    }

    // Whose scores a leaderboard asks for.
    public enum UserScope
    {
        Global = 0,
        FriendsOnly = 1,
    }

    // How far back a leaderboard's scores reach.
    public enum TimeScope
    {
        Today = 0,
        Week = 1,
        AllTime = 2,
    }
}
