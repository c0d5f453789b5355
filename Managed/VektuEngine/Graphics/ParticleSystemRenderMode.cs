namespace VektuEngine
{
    // How the particle system renderer draws each particle.
    public enum ParticleSystemRenderMode
    {
        // A quad facing the camera.
        Billboard = 0,
        // A quad stretched along the particle's velocity.
        Stretch = 1,
        // A quad lying flat, facing up.
        HorizontalBillboard = 2,
        // A quad standing upright, facing the camera around the vertical axis.
        VerticalBillboard = 3,
        // The renderer's mesh.
        Mesh = 4,
    }
}
