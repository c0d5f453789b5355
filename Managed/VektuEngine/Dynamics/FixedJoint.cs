namespace VektuEngine
{
    // The twin of the engine's fixed joint, which welds its body to the connected one.
    public class FixedJoint : Joint
    {
    }
}
