using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A camera of the device, as WebCamTexture.devices lists it.
    [StructLayout(LayoutKind.Sequential)]
    public struct WebCamDevice
    {
        // The engine fills the fields in this order.
        internal string m_Name;
        internal int m_Flags;

        // Unique among the cameras listed.
        public string name
        {
            get { return m_Name; }
        }

        public bool isFrontFacing
        {
            get { return (m_Flags & 1) == 1; }
        }
    }
}
