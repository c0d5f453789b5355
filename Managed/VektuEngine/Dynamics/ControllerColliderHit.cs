using System.Runtime.InteropServices;

namespace VektuEngine
{
    // What "OnControllerColliderHit" hands a script: the moving controller, the collider it
    // touched and where. Made by the engine for every hit.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        // The engine fills the fields in this order; the references cross as pointers.
#pragma warning disable 649
        [MarshalAs(UnmanagedType.IUnknown)]
        internal CharacterController m_Controller;
        [MarshalAs(UnmanagedType.IUnknown)]
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal int m_Push;
#pragma warning restore 649

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider.attachedRigidbody; } }
        public GameObject gameObject { get { return m_Collider.gameObject; } }
        public Transform transform { get { return m_Collider.transform; } }
        // Where the controller touched the collider, in world space.
        public Vector3 point { get { return m_Point; } }
        // The collider's surface normal there.
        public Vector3 normal { get { return m_Normal; } }
        // The direction and length of the move that touched it.
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }

        // Kept for scripts; the engine never reads it back.
        public bool push
        {
            get { return m_Push != 0; }
            set { m_Push = value ? 1 : 0; }
        }
    }
}
