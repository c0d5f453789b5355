using System;

namespace VektuEngine
{
    // Which sides of a character controller's capsule met something during a move.
    [Flags]
    public enum ControllerCollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4,
    }
}
