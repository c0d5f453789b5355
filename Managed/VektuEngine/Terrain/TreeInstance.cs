using System.Runtime.InteropServices;

namespace VektuEngine
{
    // One tree of a terrain, laid out as the engine's own record so that arrays of them cross as
    // one block: its place normalized to the terrain, its scales, its tints and its kind.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        public float widthScale;
        public float heightScale;
        Color32 m_Color;
        Color32 m_LightmapColor;
        public int prototypeIndex;
        // The tree renderer's sort key; never stored.
        internal float temporaryDistance;

        // Held as bytes: each component clamped to 0..1 and truncated to 1/255 steps.
        public Color color
        {
            get { return m_Color; }
            set { m_Color = value; }
        }

        public Color lightmapColor
        {
            get { return m_LightmapColor; }
            set { m_LightmapColor = value; }
        }
    }
}
