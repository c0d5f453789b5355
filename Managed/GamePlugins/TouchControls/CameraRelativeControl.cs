using VektuEngine;

// Moves a character along a camera's view with one stick and faces it where it goes; the second
// stick turns the camera mount and a double tap on it jumps.
public class CameraRelativeControl : MonoBehaviour
{
    public Joystick moveStick;
    public Joystick turnStick;
    public Transform cameraMount;
    public Transform viewTransform;
    public Transform ownTransform;
    public CharacterController controller;
    public float moveSpeed = 5;
    public float jumpVelocity = 8;
    public float airControl = 0.25f;
    public Vector2 turnRate = new Vector2(50, 25);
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
            !missing.Check(turnStick, this, "turn stick") || !missing.Check(cameraMount, this, "camera mount") ||
            !missing.Check(viewTransform, this, "view transform"))
            return;
        Vector2 stick = moveStick.output;
        Vector3 movement = CharacterMotion.FlatDirection(viewTransform, stick) * moveSpeed *
                           Mathf.Max(Mathf.Abs(stick.x), Mathf.Abs(stick.y));
        if (controller.isGrounded)
            JumpIfDoubleTapped();
        else
            CharacterMotion.Airborne(ref carriedVelocity, ref movement, airControl, true);
        CharacterMotion.Move(controller, movement, ref carriedVelocity);
        FaceMovementDirection();
        Vector2 turn = CharacterMotion.TurnDegrees(turnStick.output, turnRate);
        cameraMount.Rotate(0, turn.x, 0, Space.World);
        cameraMount.Rotate(turn.y, 0, 0);
    }

    public void FaceMovementDirection()
    {
        CharacterMotion.FaceMovementDirection(controller, ownTransform);
    }

    public void OnEndGame()
    {
        CharacterMotion.EndGame(this, moveStick, turnStick);
    }

    // Exactly two taps, once per press of the pad.
    void JumpIfDoubleTapped()
    {
        if (!turnStick.IsFingerDown())
            jumpArmed = true;
        if (jumpArmed && turnStick.taps == 2)
        {
            carriedVelocity = CharacterMotion.JumpVelocity(controller, jumpVelocity);
            jumpArmed = false;
        }
    }
}
