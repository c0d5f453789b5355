using VektuEngine;

// What the touch-steered characters share: the spawn marker, the movement relative to a
// transform, the jump, and the move with the carried velocity and the full gravity every frame.
internal static class CharacterMotion
{
    // The scene object whose place every touch-steered character starts at.
    public const string SpawnMarkerName = "PlayerSpawn";

    // The control's own transform and character controller, and its character at the marker.
    public static void Begin(Component control, out Transform character, out CharacterController controller)
    {
        character = control.transform;
        controller = control.GetComponent<CharacterController>();
        MoveToSpawnMarker(character);
    }

    public static void MoveToSpawnMarker(Transform character)
    {
        GameObject marker = GameObject.Find(SpawnMarkerName);
        if (marker != null)
            character.position = marker.transform.position;
    }

    // The end of the game switches off the control's sticks, those it has, and the control.
    public static void EndGame(Behaviour control, Joystick first, Joystick second)
    {
        if (first != null)
            first.Disable();
        if (second != null)
            second.Disable();
        control.enabled = false;
    }

    // The stick's direction in the frame of the transform, flat and of unit length.
    public static Vector3 FlatDirection(Transform frame, Vector2 stick)
    {
        Vector3 direction = frame.TransformDirection(stick.x, 0, stick.y);
        direction.y = 0;
        return direction.normalized;
    }

    // Forward, backward and sideways at their own speeds, whichever axis the stick leans to most.
    public static Vector3 RelativeMovement(Transform frame, Vector2 stick, float forward, float backward,
                                           float sideways)
    {
        Vector3 direction = FlatDirection(frame, stick);
        if (Mathf.Abs(stick.y) > Mathf.Abs(stick.x))
            return direction * (stick.y > 0 ? forward : backward) * Mathf.Abs(stick.y);
        return direction * sideways * Mathf.Abs(stick.x);
    }

    public static Vector3 JumpVelocity(CharacterController controller, float jumpVelocity)
    {
        Vector3 velocity = controller.velocity;
        velocity.y = jumpVelocity;
        return velocity;
    }

    // In the air gravity builds up in the carried velocity and the stick steers less.
    public static void Airborne(ref Vector3 carriedVelocity, ref Vector3 movement, float airControl,
                                bool steersAlongZ)
    {
        carriedVelocity.y += Physics.gravity.y * Time.deltaTime;
        movement.x *= airControl;
        if (steersAlongZ)
            movement.z *= airControl;
    }

    // The full gravity presses a standing character onto the ground, so that it stays grounded.
    // Not while it takes off or is in the air: added to a jump slower than gravity it would keep
    // the character on the ground, and in the air the carried velocity has gravity already.
    public static void Move(CharacterController controller, Vector3 movement, ref Vector3 carriedVelocity)
    {
        movement += carriedVelocity;
        if (controller.isGrounded && carriedVelocity.y <= 0)
            movement += Physics.gravity;
        movement *= Time.deltaTime;
        controller.Move(movement);
        if (controller.isGrounded)
            carriedVelocity = Vector3.zero;
    }

    // A stick's value scaled to degrees of this frame.
    public static Vector2 TurnDegrees(Vector2 turn, Vector2 turnRate)
    {
        return new Vector2(turn.x * turnRate.x, turn.y * turnRate.y) * Time.deltaTime;
    }

    public static void FaceMovementDirection(CharacterController controller, Transform character)
    {
        Vector3 horizontal = controller.velocity;
        horizontal.y = 0;
        if (horizontal.magnitude > 0.1f)
            character.forward = horizontal.normalized;
    }
}
