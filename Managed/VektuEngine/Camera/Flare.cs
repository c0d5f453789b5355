namespace VektuEngine
{
    // The twin of the engine's lens flare asset. Flare assets come from loaded data: one made
    // with this constructor has no engine object, and a light or lens flare given it keeps none.
    public class Flare : Object
    {
    }
}
