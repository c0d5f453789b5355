namespace VektuEngine
{
    // The kinds of light, by the codes the engine stores.
    public enum LightType
    {
        Spot = 0,
        Directional = 1,
        Point = 2,
        Area = 3,
    }
}
