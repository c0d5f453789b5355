namespace VektuEngine
{
    // A drive of a six-axis joint: what it follows, its spring and damper, and its largest force
    // (a torque for a turning drive). The native layout.
    public struct JointDrive
    {
        JointDriveMode m_Mode;
        float m_PositionSpring;
        float m_PositionDamper;
        float m_MaximumForce;

        public JointDriveMode mode
        {
            get { return m_Mode; }
            set { m_Mode = value; }
        }

        public float positionSpring
        {
            get { return m_PositionSpring; }
            set { m_PositionSpring = value; }
        }

        public float positionDamper
        {
            get { return m_PositionDamper; }
            set { m_PositionDamper = value; }
        }

        public float maximumForce
        {
            get { return m_MaximumForce; }
            set { m_MaximumForce = value; }
        }
    }
}
