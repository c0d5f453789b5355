using VektuEngine;

// Moves a character left and right along the world x axis with one stick; each new press of the
// jump pad jumps.
public class SidescrollControl : MonoBehaviour
{
    public Joystick moveStick;
    public Joystick jumpStick;
    public Transform ownTransform;
    public CharacterController controller;
    public float speedForward = 4;
    public float speedBackward = 4;
    public float jumpVelocity = 16;
    public float airControl = 0.25f;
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
            !missing.Check(jumpStick, this, "jump stick"))
            return;
        float along = moveStick.output.x;
        Vector3 movement = Vector3.right * (along > 0 ? speedForward : speedBackward) * along;
        if (controller.isGrounded)
            JumpOnPress();
        else
            CharacterMotion.Airborne(ref carriedVelocity, ref movement, airControl, false);
        CharacterMotion.Move(controller, movement, ref carriedVelocity);
    }

    public void OnEndGame()
    {
        CharacterMotion.EndGame(this, moveStick, jumpStick);
    }

    void JumpOnPress()
    {
        if (!jumpStick.IsFingerDown())
            jumpArmed = true;
        if (jumpArmed && jumpStick.IsFingerDown())
        {
            carriedVelocity = CharacterMotion.JumpVelocity(controller, jumpVelocity);
            jumpArmed = false;
        }
    }
}
