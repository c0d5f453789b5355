namespace VektuEngine.SocialPlatforms
{
    // A run of leaderboard ranks: count entries starting at from (1 is the best).
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }
}
