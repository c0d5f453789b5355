namespace VektuEngine
{
    // How many bones move each vertex of a skinned mesh; QualityLevel takes the current quality
    // level's count.
    public enum SkinQuality
    {
        QualityLevel = 0,
        OneBone = 1,
        TwoBones = 2,
        FourBones = 4,
    }
}
