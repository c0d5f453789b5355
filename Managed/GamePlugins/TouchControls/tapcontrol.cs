using VektuEngine;

// Drives a character from raw touches: a finger held on the ground, or a tap, walks it to the
// touched point, a touch on the jump button jumps, two fingers pinched zoom the camera along its
// view and two fingers twisted turn the camera mount about the vertical. A small state machine
// decides per gesture which of these the fingers mean.
public class tapcontrol : MonoBehaviour
{
    public const int WaitFirstFinger = 0;
    public const int WaitSecondFinger = 1;
    public const int Walking = 2;
    public const int TwoFingerUndecided = 3;
    public const int Pinching = 4;
    public const int Twisting = 5;
    public const int WaitAllLifted = 6;

    const float kDegreesToRadians = 0.017453292f;
    const float kRadiansToDegrees = 57.29578f;
    const float kYawSmoothTime = 0.3f;
    const float kArrivedDistance = 1;

    public GameObject viewObject;
    public Transform cameraMount;
    public GUITexture jumpButton;
    public ZoomCamera zoomRig;
    public Camera viewCamera;
    public Transform ownTransform;
    public CharacterController controller;
    public int[] heldFingers = { -1, -1 };
    public Vector2[] fingerStartPositions = new Vector2[2];
    public int[] fingerStartFrames = new int[2];
    public float walkSpeed = 0;
    public float jumpVelocity = 0;
    public float airControl = 0.25f;
    public float retargetDistance = 1;
    public float holdBeforeMove = 0.25f;
    public bool pinchZoom = false;
    public float pinchThreshold = 0;
    public float pinchRate = 0;
    public bool twistTurn = false;
    public float twistThreshold = 1;
    public Vector3 walkTarget = Vector3.zero;
    public bool walking = false;
    public float mountYawTarget = 0;
    public float mountYawVelocity = 0;
    public Vector3 carriedVelocity = Vector3.zero;
    public int touchState = WaitFirstFinger;
    public float firstFingerTime = 0;

    MissingReference missing;

    // The two held fingers of a frame, found or not.
    struct HeldTouches
    {
        public Touch first;
        public Touch second;
        public bool hasFirst;
        public bool hasSecond;
    }

    public void Start()
    {
        ownTransform = transform;
        if (viewObject != null)
        {
            zoomRig = viewObject.GetComponent<ZoomCamera>();
            viewCamera = viewObject.GetComponent<Camera>();
        }
        controller = GetComponent<CharacterController>();
        // Scene data may store the per-finger arrays at any length.
        if (heldFingers == null || heldFingers.Length != 2)
            heldFingers = new int[2];
        if (fingerStartPositions == null || fingerStartPositions.Length != 2)
            fingerStartPositions = new Vector2[2];
        if (fingerStartFrames == null || fingerStartFrames.Length != 2)
            fingerStartFrames = new int[2];
        ResetControlState();
        CharacterMotion.MoveToSpawnMarker(ownTransform);
    }

    public virtual void ResetControlState()
    {
        touchState = WaitFirstFinger;
        heldFingers[0] = -1;
        heldFingers[1] = -1;
    }

    public void Update()
    {
        if (!HasWhatItNeeds())
            return;
        int count = Input.touchCount;
        if (count == 0)
            ResetControlState();
        else
            FollowGesture(count);
        CharacterControl();
    }

    public void LateUpdate()
    {
        if (!HasWhatItNeeds())
            return;
        Vector3 angles = cameraMount.eulerAngles;
        angles.y = Mathf.SmoothDampAngle(angles.y, mountYawTarget, ref mountYawVelocity, kYawSmoothTime);
        cameraMount.eulerAngles = angles;
    }

    public void OnEndGame()
    {
        enabled = false;
    }

    public virtual void CharacterControl()
    {
        Vector3 position = ownTransform.position;
        if (Input.touchCount == 1 && touchState == Walking)
            FollowTap(Input.GetTouch(0), position);
        Vector3 movement = Vector3.zero;
        if (walking)
        {
            movement = walkTarget - position;
            movement.y = 0;
            if (movement.magnitude < kArrivedDistance)
                walking = false;
            else
                movement = movement.normalized * walkSpeed;
        }
        if (!controller.isGrounded)
            CharacterMotion.Airborne(ref carriedVelocity, ref movement, airControl, true);
        CharacterMotion.Move(controller, movement, ref carriedVelocity);
        FaceMovementDirection();
    }

    public virtual void CameraControl(Touch first, Touch second)
    {
        Vector2 now = second.position - first.position;
        Vector2 last = (second.position - second.deltaPosition) - (first.position - first.deltaPosition);
        if (twistTurn && touchState == Twisting)
        {
            float angle;
            if (!AngleBetween(now, last, out angle))
                return;
            float direction = Vector3.Cross(new Vector3(now.x, now.y, 0), new Vector3(last.x, last.y, 0)).normalized.z;
            mountYawTarget += angle * kRadiansToDegrees * direction;
            if (mountYawTarget < 0)
                mountYawTarget += 360;
            else if (mountYawTarget >= 360)
                mountYawTarget -= 360;
        }
        else if (pinchZoom && touchState == Pinching && zoomRig != null)
        {
            zoomRig.zoomSetting += (now.magnitude - last.magnitude) * pinchRate * Time.deltaTime;
        }
    }

    public virtual void FaceMovementDirection()
    {
        CharacterMotion.FaceMovementDirection(controller, ownTransform);
    }

    bool HasWhatItNeeds()
    {
        return missing.Check(controller, this, "character controller") &&
               missing.Check(jumpButton, this, "jump button") && missing.Check(viewCamera, this, "view camera") &&
               missing.Check(cameraMount, this, "camera mount");
    }

    // The state blocks run one after another, so that a gesture may pass several in one frame.
    void FollowGesture(int count)
    {
        if (touchState == WaitFirstFinger)
            TakeFirstFinger(count);
        if (touchState == WaitSecondFinger)
            WaitForSecondFinger(count);
        if (touchState == TwoFingerUndecided)
            DecideTwoFingers(count);
        if (touchState == Pinching || touchState == Twisting)
        {
            HeldTouches held = new HeldTouches();
            for (int i = 0; i < count; i++)
                FindContinuing(Input.GetTouch(i), ref held);
            if (!held.hasFirst)
                touchState = WaitAllLifted;
            else if (held.hasSecond)
                CameraControl(held.first, held.second);
        }
    }

    void TakeFirstFinger(int count)
    {
        for (int i = 0; i < count; i++)
        {
            Touch touch = Input.GetTouch(i);
            if (HasEnded(touch))
                continue;
            touchState = WaitSecondFinger;
            firstFingerTime = Time.time;
            Hold(0, touch);
            return;
        }
    }

    void WaitForSecondFinger(int count)
    {
        for (int i = 0; i < count; i++)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.phase == TouchPhase.Canceled)
                continue;
            if (count > 1 && touch.fingerId != heldFingers[0])
            {
                touchState = TwoFingerUndecided;
                Hold(1, touch);
                return;
            }
            if (count == 1 && touch.fingerId == heldFingers[0] &&
                (Time.time > firstFingerTime + holdBeforeMove || touch.phase == TouchPhase.Ended))
            {
                touchState = Walking;
                return;
            }
        }
    }

    void DecideTwoFingers(int count)
    {
        HeldTouches held = new HeldTouches();
        for (int i = 0; i < count; i++)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.phase != TouchPhase.Began)
            {
                FindContinuing(touch, ref held);
            }
            else if (touch.fingerId == heldFingers[0] && fingerStartFrames[0] == Time.frameCount)
            {
                held.first = touch;
                held.hasFirst = true;
            }
            else if (touch.fingerId != heldFingers[0] && touch.fingerId != heldFingers[1])
            {
                heldFingers[1] = touch.fingerId;
                held.second = touch;
                held.hasSecond = true;
            }
        }
        if (!held.hasFirst)
        {
            touchState = WaitAllLifted;
            return;
        }
        if (!held.hasSecond)
            return;
        Vector2 start = fingerStartPositions[1] - fingerStartPositions[0];
        Vector2 now = held.second.position - held.first.position;
        float angle;
        if (AngleBetween(start, now, out angle) && angle > twistThreshold * kDegreesToRadians)
            touchState = Twisting;
        if (touchState == TwoFingerUndecided && Mathf.Abs(start.magnitude - now.magnitude) > pinchThreshold)
            touchState = Pinching;
    }

    // A moved, stationary or ended touch of one of the held fingers.
    void FindContinuing(Touch touch, ref HeldTouches held)
    {
        if (touch.phase == TouchPhase.Began || touch.phase == TouchPhase.Canceled)
            return;
        if (touch.fingerId == heldFingers[0])
        {
            held.first = touch;
            held.hasFirst = true;
        }
        else if (touch.fingerId == heldFingers[1])
        {
            held.second = touch;
            held.hasSecond = true;
        }
    }

    void Hold(int slot, Touch touch)
    {
        heldFingers[slot] = touch.fingerId;
        fingerStartPositions[slot] = touch.position;
        fingerStartFrames[slot] = Time.frameCount;
    }

    void FollowTap(Touch touch, Vector3 position)
    {
        bool onJumpButton = jumpButton.HitTest(touch.position);
        if (controller.isGrounded && onJumpButton)
        {
            carriedVelocity = CharacterMotion.JumpVelocity(controller, jumpVelocity);
            return;
        }
        if (onJumpButton || touch.phase == TouchPhase.Began)
            return;
        RaycastHit hit;
        if (!Physics.Raycast(viewCamera.ScreenPointToRay(touch.position), out hit))
            return;
        if (Vector3.Distance(hit.point, position) > retargetDistance)
            walkTarget = hit.point;
        walking = true;
    }

    static bool HasEnded(Touch touch)
    {
        return touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled;
    }

    // The angle between two directions in radians; none for a direction of no length, as two
    // fingers on one point give. The cosine is kept to -1..1, which rounding may pass. A turn
    // needs directions that differ: at a cosine of 1 there is none.
    static bool AngleBetween(Vector2 a, Vector2 b, out float radians)
    {
        radians = 0;
        float lengths = a.magnitude * b.magnitude;
        if (lengths == 0)
            return false;
        float cosine = Vector2.Dot(a, b) / lengths;
        if (!(cosine < 1))
            return false;
        radians = Mathf.Acos(Mathf.Max(cosine, -1));
        return true;
    }
}
