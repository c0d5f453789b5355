using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A kind of tree on a terrain: the object it is made from and how much it bends in wind. Its
    // fields are read by the engine in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreePrototype
    {
        GameObject m_Prefab;
        float m_BendFactor;

        public GameObject prefab
        {
            get { return m_Prefab; }
            set { m_Prefab = value; }
        }

        public float bendFactor
        {
            get { return m_BendFactor; }
            set { m_BendFactor = value; }
        }
    }
}
