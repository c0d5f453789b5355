namespace VektuEngine
{
    // The angle limits of a hinge in degrees, with the bounce at each. The hardness of each limit
    // is carried along unseen.
    public struct JointLimits
    {
        float m_Min;
        float m_MinBounce;
#pragma warning disable 169
        float m_MinHardness;
#pragma warning restore 169
        float m_Max;
        float m_MaxBounce;
#pragma warning disable 169
        float m_MaxHardness;
#pragma warning restore 169

        public float min
        {
            get { return m_Min; }
            set { m_Min = value; }
        }

        public float minBounce
        {
            get { return m_MinBounce; }
            set { m_MinBounce = value; }
        }

        public float max
        {
            get { return m_Max; }
            set { m_Max = value; }
        }

        public float maxBounce
        {
            get { return m_MaxBounce; }
            set { m_MaxBounce = value; }
        }
    }
}
