namespace Brindle.Client.Parley
{
    // The grade of a diagnostic text; a peer passes on the texts of its DebugOut level and below.
    public enum DebugLevel : byte
    {
        Off = 0,
        Error = 1,
        Warning = 2,
        Info = 3,
        All = 5,
    }
}
