namespace VektuEngine
{
    // The motor of a hinge: a target velocity in degrees per second reached with at most a force;
    // a free-spinning motor never brakes.
    public struct JointMotor
    {
        float m_TargetVelocity;
        float m_Force;
        // The switch lives in the low byte.
        short m_FreeSpin;

        public float targetVelocity
        {
            get { return m_TargetVelocity; }
            set { m_TargetVelocity = value; }
        }

        public float force
        {
            get { return m_Force; }
            set { m_Force = value; }
        }

        public bool freeSpin
        {
            get { return (m_FreeSpin & 0xFF) != 0; }
            set { m_FreeSpin = (short)((m_FreeSpin & ~0xFF) | (value ? 1 : 0)); }
        }
    }
}
