namespace VektuEngine
{
    // The kinds of GUI event. Codes 6, 9 and 10 have no name in this system; scripts may still
    // meet them as numbers.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12,
    }
}
