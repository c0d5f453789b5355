using VektuEngine;

// Moves a character relative to itself with one stick; a second stick, or without one the
// accelerometer, turns the body and tilts the view on its camera mount.
public class FirstPersonControl : MonoBehaviour
{
    public Joystick moveStick;
    public Joystick turnStick;
    public Transform cameraMount;
    public Transform ownTransform;
    public CharacterController controller;
    public float speedForward = 4;
    public float speedBackward = 1;
    public float speedSideways = 1;
    public float jumpVelocity = 8;
    public float airControl = 0.25f;
    public Vector2 turnRate = new Vector2(50, 25);
    public float tiltUpStart = 0.6f;
    public float tiltDownStart = 0.4f;
    public float tiltSideStart = 0.1f;
    public Vector3 carriedVelocity = Vector3.zero;
    public bool jumpArmed = true;

    MissingReference missing;

    public void Start()
    {
        CharacterMotion.Begin(this, out ownTransform, out controller);
    }

    public void Update()
    {
        if (!missing.Check(controller, this, "character controller") || !missing.Check(moveStick, this, "move stick") ||
            !missing.Check(cameraMount, this, "camera mount"))
            return;
        Vector3 movement = CharacterMotion.RelativeMovement(ownTransform, moveStick.output, speedForward, speedBackward,
                                                            speedSideways);
        if (controller.isGrounded)
            JumpIfTapped(turnStick != null ? turnStick : moveStick);
        else
            CharacterMotion.Airborne(ref carriedVelocity, ref movement, airControl, true);
        CharacterMotion.Move(controller, movement, ref carriedVelocity);
        if (!controller.isGrounded)
            return;
        Vector2 turn = turnStick != null ? turnStick.output : TiltTurn(Input.acceleration);
        turn = CharacterMotion.TurnDegrees(turn, turnRate);
        ownTransform.Rotate(0, turn.x, 0, Space.World);
        cameraMount.Rotate(-turn.y, 0, 0);
    }

    public void OnEndGame()
    {
        CharacterMotion.EndGame(this, moveStick, turnStick);
    }

    // A double tap or more, once per press of the pad.
    void JumpIfTapped(Joystick pad)
    {
        if (!pad.IsFingerDown())
            jumpArmed = true;
        if (jumpArmed && pad.taps >= 2)
        {
            carriedVelocity = CharacterMotion.JumpVelocity(controller, jumpVelocity);
            jumpArmed = false;
        }
    }

    // The view pitches only with the screen facing up and tipped towards the player; the body
    // turns from the signed sideways tilt, which turns faster one way than the other.
    Vector2 TiltTurn(Vector3 acceleration)
    {
        Vector2 turn = Vector2.zero;
        if (acceleration.z < 0 && acceleration.x < 0)
        {
            float tilt = Mathf.Abs(acceleration.x);
            if (tilt >= tiltUpStart)
                turn.y = Ratio(tilt - tiltUpStart, 1 - tiltUpStart);
            else if (tilt <= tiltDownStart)
                turn.y = -Ratio(tiltDownStart - tilt, tiltDownStart);
        }
        if (Mathf.Abs(acceleration.y) >= tiltSideStart)
            turn.x = -Ratio(acceleration.y - tiltSideStart, 1 - tiltSideStart);
        return turn;
    }

    // Thresholds from scene data may leave no range to scale over; they then turn nothing.
    static float Ratio(float part, float range)
    {
        return range > 0 ? part / range : 0;
    }
}
