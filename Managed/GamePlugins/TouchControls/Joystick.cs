using VektuEngine;

// An on-screen stick: touches on its GUI texture give a value of -1..1 on each axis, a tap count
// and a finger-down state. In knob mode the texture is the knob and follows the finger within
// half its size of its rest place; in pad mode the texture marks an area and the value is the
// finger's travel from where it came down against half the area. A finger belongs to one
// joystick at a time: the one that takes it makes every other let it go.
public class Joystick : MonoBehaviour
{
    public const float TapInterval = 0.3f;
    const float kPadIdleAlpha = 0.025f;
    const float kPadHeldAlpha = 0.15f;

    public GUITexture padTexture;
    public Boundary knobBounds = new Boundary();
    public bool touchPadMode = false;
    public Rect padArea;
    public Vector2 deadZoneSize = Vector2.zero;
    public bool rescaleOutsideDeadZone = false;
    public Vector2 output = Vector2.zero;
    public int taps = 0;
    public int latchedFingerId = -1;
    public float tapWindowLeft = 0;
    public Vector2 touchStartPosition = Vector2.zero;
    public Rect restRect;
    public Vector2 knobHalfSize;
    public Vector2 knobRestCenter;

    static Joystick[] allJoysticks = new Joystick[0];
    static bool joysticksFound = false;

    MissingReference missingTexture;

    public void Start()
    {
        padTexture = GetComponent<GUITexture>();
        // A joystick that comes with a new level is not in the list yet.
        joysticksFound = false;
        if (!missingTexture.Check(padTexture, this, "GUI texture"))
            return;
        Rect inset = padTexture.pixelInset;
        Vector3 position = transform.position;
        inset.x += position.x * Screen.width;
        inset.y += position.y * Screen.height;
        restRect = inset;
        position.x = 0;
        position.y = 0;
        transform.position = position;
        // With the position gone the inset alone places the texture, from the first frame on,
        // touched or not.
        padTexture.pixelInset = restRect;
        if (touchPadMode)
        {
            if (padTexture.texture != null)
                padArea = restRect;
            return;
        }
        knobHalfSize = new Vector2(restRect.width * 0.5f, restRect.height * 0.5f);
        knobRestCenter = new Vector2(restRect.x + knobHalfSize.x, restRect.y + knobHalfSize.y);
        knobBounds.minimum = new Vector2(restRect.x - knobHalfSize.x, restRect.y - knobHalfSize.y);
        knobBounds.maximum = new Vector2(restRect.x + knobHalfSize.x, restRect.y + knobHalfSize.y);
    }

    public void Update()
    {
        if (!missingTexture.Check(padTexture, this, "GUI texture"))
            return;
        if (!joysticksFound)
            FindJoysticks();
        if (tapWindowLeft > 0)
            tapWindowLeft -= Time.deltaTime;
        else
            taps = 0;

        int count = Input.touchCount;
        if (count == 0)
            ResetJoystick();
        for (int i = 0; i < count; i++)
            FollowTouch(Input.GetTouch(i));

        if (!touchPadMode)
        {
            Rect inset = padTexture.pixelInset;
            output.x = KnobOffset(inset.x, knobHalfSize.x, knobRestCenter.x);
            output.y = KnobOffset(inset.y, knobHalfSize.y, knobRestCenter.y);
        }
        output.x = ApplyDeadZone(output.x, deadZoneSize.x);
        output.y = ApplyDeadZone(output.y, deadZoneSize.y);
    }

    public virtual void ResetJoystick()
    {
        if (padTexture == null)
            return;
        padTexture.pixelInset = restRect;
        latchedFingerId = -1;
        output = Vector2.zero;
        touchStartPosition = Vector2.zero;
        if (touchPadMode)
            SetPadAlpha(kPadIdleAlpha);
    }

    public virtual bool IsFingerDown()
    {
        return latchedFingerId != -1;
    }

    public virtual void LatchedFinger(int fingerId)
    {
        if (fingerId == latchedFingerId)
            ResetJoystick();
    }

    public virtual void Disable()
    {
        gameObject.active = false;
        joysticksFound = false;
    }

    static void FindJoysticks()
    {
        Object[] found = FindObjectsOfType(typeof(Joystick));
        allJoysticks = new Joystick[found.Length];
        for (int i = 0; i < found.Length; i++)
            allJoysticks[i] = (Joystick)found[i];
        joysticksFound = true;
    }

    void FollowTouch(Touch touch)
    {
        Vector2 position = touch.position;
        int fingerId = touch.fingerId;
        bool candidate = touchPadMode ? padArea.Contains(position) : padTexture.HitTest(position);
        if (candidate && latchedFingerId != fingerId)
            TakeFinger(fingerId, position);
        if (fingerId != latchedFingerId)
            return;
        if (touch.tapCount > taps)
            taps = touch.tapCount;
        if (touchPadMode)
        {
            output.x = Mathf.Clamp((position.x - touchStartPosition.x) / (padArea.width / 2), -1, 1);
            output.y = Mathf.Clamp((position.y - touchStartPosition.y) / (padArea.height / 2), -1, 1);
        }
        else
        {
            Rect inset = padTexture.pixelInset;
            inset.x = Mathf.Clamp(position.x - knobHalfSize.x, knobBounds.minimum.x, knobBounds.maximum.x);
            padTexture.pixelInset = inset;
            inset.y = Mathf.Clamp(position.y - knobHalfSize.y, knobBounds.minimum.y, knobBounds.maximum.y);
            padTexture.pixelInset = inset;
        }
        if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
            ResetJoystick();
    }

    void TakeFinger(int fingerId, Vector2 position)
    {
        if (touchPadMode)
        {
            SetPadAlpha(kPadHeldAlpha);
            touchStartPosition = position;
        }
        latchedFingerId = fingerId;
        if (tapWindowLeft > 0)
        {
            taps++;
        }
        else
        {
            taps = 1;
            tapWindowLeft = TapInterval;
        }
        foreach (Joystick other in allJoysticks)
        {
            if (ReferenceEquals(other, this))
                continue;
            // One destroyed since the search: the list is stale.
            if (other == null)
                joysticksFound = false;
            else
                other.LatchedFinger(fingerId);
        }
    }

    void SetPadAlpha(float alpha)
    {
        Color color = padTexture.color;
        color.a = alpha;
        padTexture.color = color;
    }

    // A knob of no size along an axis has nowhere to go, and reads 0.
    static float KnobOffset(float insetOrigin, float halfSize, float restCenter)
    {
        if (halfSize == 0)
            return 0;
        return (insetOrigin + halfSize - restCenter) / halfSize;
    }

    // With a dead zone of the whole range nothing lies outside it.
    float ApplyDeadZone(float value, float deadZone)
    {
        float magnitude = Mathf.Abs(value);
        if (magnitude < deadZone)
            return 0;
        if (!rescaleOutsideDeadZone)
            return value;
        if (deadZone >= 1)
            return 0;
        return Mathf.Sign(value) * (magnitude - deadZone) / (1 - deadZone);
    }
}
