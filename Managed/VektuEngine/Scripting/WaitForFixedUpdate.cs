namespace VektuEngine
{
    // Goes on after the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
