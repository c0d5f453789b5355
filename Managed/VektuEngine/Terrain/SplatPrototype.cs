using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A texture layer of a terrain and how it tiles, in world units along x and z. Its fields are
    // read by the engine in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class SplatPrototype
    {
        Texture2D m_Texture;
        Vector2 m_TileSize = new Vector2(15, 15);
        Vector2 m_TileOffset = new Vector2(0, 0);

        public Texture2D texture
        {
            get { return m_Texture; }
            set { m_Texture = value; }
        }

        public Vector2 tileSize
        {
            get { return m_TileSize; }
            set { m_TileSize = value; }
        }

        public Vector2 tileOffset
        {
            get { return m_TileOffset; }
            set { m_TileOffset = value; }
        }
    }
}
