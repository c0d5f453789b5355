namespace VektuEngine
{
    // How a force or torque changes a body's motion.
    public enum ForceMode
    {
        // A force over the step, scaled by the mass.
        Force = 0,
        // A push at once, scaled by the mass.
        Impulse = 1,
        // A change of velocity at once, whatever the mass.
        VelocityChange = 2,
        SmoothImpulse = 3,
        SmoothVelocityChange = 4,
        // A force over the step, whatever the mass.
        Acceleration = 5,
    }
}
