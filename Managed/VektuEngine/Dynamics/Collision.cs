using System.Collections;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // What a collision message hands its receiver: the other party, its velocity relative to the
    // receiver and the contact points. Made anew for every receiving method.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        // The engine fills the fields; scripts only read them.
#pragma warning disable 649
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;
#pragma warning restore 649

        // The other party's velocity minus the receiver's.
        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        // The other party's body; null when it has none.
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }

        public Transform transform
        {
            get { return rigidbody != null ? rigidbody.transform : collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        // The body when there is one, else the collider.
        public Component other
        {
            get { return m_Rigidbody != null ? (Component)m_Rigidbody : m_Collider; }
        }

        public ContactPoint[] contacts { get { return m_Contacts; } }

        public virtual IEnumerator GetEnumerator()
        {
            return contacts.GetEnumerator();
        }

        // Kept for old scripts, which read the relative velocity under this name.
        public Vector3 impactForceSum { get { return relativeVelocity; } }
        // Kept for old scripts: always zero.
        public Vector3 frictionForceSum { get { return Vector3.zero; } }
    }
}
