namespace VektuEngine
{
    // How a legacy particle renderer turns each particle into a quad.
    public enum ParticleRenderMode
    {
        // Facing the camera.
        Billboard = 0,
        // Stretched along the velocity, facing the camera as it turns.
        ForwardStretch = 1,
        // Facing the camera, drawn far to near.
        SortedBillboard = 2,
        // Stretched along the velocity by its length and speed scales.
        Stretch = 3,
        // Lying flat in the world's horizontal plane.
        HorizontalBillboard = 4,
        // Standing upright, turned about the world's up axis towards the camera.
        VerticalBillboard = 5,
    }
}
