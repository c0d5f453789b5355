// The velocities of an observed rigidbody a view sends.
public enum RigidbodySyncOption
{
    VelocityAndAngularVelocity = 0,
    Nothing = 1,
    VelocityOnly = 2,
}
