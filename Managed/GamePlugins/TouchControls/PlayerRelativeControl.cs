using VektuEngine;

// Moves a character relative to itself like the first-person control, turned by a second stick;
// its camera mount slides aside while it strafes and back while it backs up or is in the air.
public class PlayerRelativeControl : MonoBehaviour
{
    const float kMountSideSmoothTime = 0.3f;
    const float kMountBackSmoothTime = 0.5f;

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
    public Vector3 mountVelocity;
    public Vector3 carriedVelocity = Vector3.zero;

    MissingReference missing;

    public void Start()
    {
        CharacterMotion.Begin(this, out ownTransform, out controller);
    }

    public void Update()
    {
        if (!missing.Check(controller, this, "character controller") || !missing.Check(moveStick, this, "move stick") ||
            !missing.Check(turnStick, this, "turn stick") || !missing.Check(cameraMount, this, "camera mount"))
            return;
        Vector2 stick = moveStick.output;
        Vector3 movement = CharacterMotion.RelativeMovement(ownTransform, stick, speedForward, speedBackward,
                                                            speedSideways);
        // No arming: landing inside the tap window of a double tap jumps again.
        if (controller.isGrounded)
        {
            if (turnStick.taps == 2)
                carriedVelocity = CharacterMotion.JumpVelocity(controller, jumpVelocity);
        }
        else
        {
            CharacterMotion.Airborne(ref carriedVelocity, ref movement, airControl, true);
        }
        CharacterMotion.Move(controller, movement, ref carriedVelocity);
        SlideMount(stick);
        if (!controller.isGrounded)
            return;
        Vector2 turn = CharacterMotion.TurnDegrees(turnStick.output, turnRate);
        ownTransform.Rotate(0, turn.x, 0, Space.World);
        cameraMount.Rotate(turn.y, 0, 0);
    }

    public void OnEndGame()
    {
        CharacterMotion.EndGame(this, moveStick, turnStick);
    }

    void SlideMount(Vector2 stick)
    {
        Vector3 target = Vector3.zero;
        if (Mathf.Abs(stick.y) > Mathf.Abs(stick.x))
        {
            if (stick.y <= 0)
                target.z = stick.y * 0.75f;
        }
        else
        {
            target.x = -stick.x * 0.5f;
        }
        if (!controller.isGrounded)
            target.z = -jumpVelocity * 0.25f;
        Vector3 place = cameraMount.localPosition;
        place.x = Mathf.SmoothDamp(place.x, target.x, ref mountVelocity.x, kMountSideSmoothTime);
        place.z = Mathf.SmoothDamp(place.z, target.z, ref mountVelocity.z, kMountBackSmoothTime);
        cameraMount.localPosition = place;
    }
}
