namespace VektuEngine
{
    // One point where two colliders touch, as the receiver of a collision message sees it.
    public struct ContactPoint
    {
        // The engine fills the fields; scripts only read them.
#pragma warning disable 649
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Collider m_ThisCollider;
        internal Collider m_OtherCollider;
#pragma warning restore 649

        public Vector3 point { get { return m_Point; } }
        // Points towards the receiver's collider.
        public Vector3 normal { get { return m_Normal; } }
        // The receiver's collider; null when its shape went away.
        public Collider thisCollider { get { return m_ThisCollider; } }
        public Collider otherCollider { get { return m_OtherCollider; } }
    }
}
