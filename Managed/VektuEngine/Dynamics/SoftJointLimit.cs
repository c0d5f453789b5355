namespace VektuEngine
{
    // A limit of a six-axis joint: an angle in degrees, or a distance for the linear limit, with
    // the bounce of a hard limit and the spring and damper of a soft one. The native layout.
    public struct SoftJointLimit
    {
        float m_Limit;
        float m_Bounciness;
        float m_Spring;
        float m_Damper;

        public float limit
        {
            get { return m_Limit; }
            set { m_Limit = value; }
        }

        public float bounciness
        {
            get { return m_Bounciness; }
            set { m_Bounciness = value; }
        }

        // The same field as bounciness, under its older name.
        public float bouncyness
        {
            get { return m_Bounciness; }
            set { m_Bounciness = value; }
        }

        public float spring
        {
            get { return m_Spring; }
            set { m_Spring = value; }
        }

        public float damper
        {
            get { return m_Damper; }
            set { m_Damper = value; }
        }
    }
}
