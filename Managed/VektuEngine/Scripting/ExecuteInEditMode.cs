namespace VektuEngine
{
    // Marks a script that would run in the editor; the player only reads it.
    public sealed class ExecuteInEditMode : System.Attribute
    {
    }
}
