using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The off-mesh link an agent is crossing: whether there is one, whether it is switched on, its
    // type and its two ends, and the link component that owns it, if any. The engine's record,
    // field for field.
    [StructLayout(LayoutKind.Sequential)]
    public struct OffMeshLinkData
    {
        // The engine fills the record; scripts only read it.
#pragma warning disable 649
        int m_Valid;
        int m_Activated;
        int m_InstanceID;
        int m_LinkType;
        Vector3 m_StartPos;
        Vector3 m_EndPos;
#pragma warning restore 649

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public int linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }
        // Null for a link of the mesh alone.
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }
}
