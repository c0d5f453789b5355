namespace VektuEngine
{
    // Goes on when the frame is complete, after rendering.
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
