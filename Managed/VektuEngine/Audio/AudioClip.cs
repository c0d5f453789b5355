namespace VektuEngine
{
    // The twin of the engine's audio clip. Its script API lands with its module; downloads hand
    // their sounds out as this class.
    public sealed class AudioClip : Object
    {
    }
}
