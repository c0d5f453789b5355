using System;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // One lightmap slot of the level, carried across to and from the engine: its far and its near
    // lightmap. A copy: changing it changes the level only once assigned back through
    // LightmapSettings.lightmaps. The engine reads and writes the two fields in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LightmapData
    {
        internal Texture2D m_Far;
        internal Texture2D m_Near;

        public Texture2D lightmapFar
        {
            get { return m_Far; }
            set { m_Far = value; }
        }

        public Texture2D lightmapNear
        {
            get { return m_Near; }
            set { m_Near = value; }
        }

        [Obsolete("Use lightmapFar")]
        public Texture2D lightmap
        {
            get { return m_Far; }
            set { m_Far = value; }
        }
    }
}
