// The parts of an observed transform a view sends.
public enum TransformSyncOption
{
    Position = 0,
    Rotation = 1,
    Scale = 2,
    PositionAndRotation = 3,
    PositionRotationAndScale = 4,
}
