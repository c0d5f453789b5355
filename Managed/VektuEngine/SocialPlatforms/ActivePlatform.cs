namespace VektuEngine.SocialPlatforms
{
    // The platform every social request goes to; made on first use, replaceable at any time.
    public static class ActivePlatform
    {
        static ISocialPlatform s_Active;

        public static ISocialPlatform Instance
        {
            get
            {
                if (s_Active == null)
                    s_Active = SelectSocialPlatform();
                return s_Active;
            }
            set { s_Active = value; }
        }

        static ISocialPlatform SelectSocialPlatform()
        {
            return new GameCenter.GameCenterPlatform();
        }
    }
}
