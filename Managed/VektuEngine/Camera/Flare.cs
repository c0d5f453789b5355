namespace VektuEngine
{
    // The twin of the engine's lens flare asset. Its script API lands with its module; lights
    // hand their flares to scripts as this class.
    public class Flare : Object
    {
    }
}
