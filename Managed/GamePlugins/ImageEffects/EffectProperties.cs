// Material property names that several second-generation effects' shaders share.
internal static class EffectProperties
{
    // A separable blur's step, in texture coordinates.
    internal const string kOffsets = "_Offsets";
    internal const string kIntensity = "_Intensity";
    internal const string kThreshold = "_Threshold";
}
