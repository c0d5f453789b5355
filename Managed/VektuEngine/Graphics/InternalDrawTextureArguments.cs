namespace VektuEngine
{
    // The arguments of Graphics.DrawTexture, handed to the engine in one piece; the field order is
    // the engine's (GraphicsArgumentRecords.h).
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }
}
