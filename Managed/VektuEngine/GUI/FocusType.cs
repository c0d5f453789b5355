namespace VektuEngine
{
    // Whether a control takes keyboard focus: Keyboard does, Plain and Passive never do; any other
    // value counts as taking it.
    public enum FocusType
    {
        Plain = 0,
        Keyboard = 1,
        Passive = 2,
    }
}
