namespace VektuEngine
{
    // Whether a state is blended with the others or added on top of them.
    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }
}
