namespace VektuEngine
{
    // How the lines of a block of text line up with one another.
    public enum TextAlignment
    {
        Left = 0,
        Centre = 1,
        Right = 2,
    }
}
