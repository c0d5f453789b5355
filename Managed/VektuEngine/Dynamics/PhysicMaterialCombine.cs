namespace VektuEngine
{
    // How the friction or bounciness of two touching materials combine; of two different modes
    // the later one in this list applies.
    public enum PhysicMaterialCombine
    {
        Average = 0,
        Minimum = 1,
        Multiply = 2,
        Maximum = 3,
    }
}
