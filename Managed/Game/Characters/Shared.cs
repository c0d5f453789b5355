using VektuEngine;

// What every character shares; the characters come with their own issues.
public class Shared : Bs
{
    // The character's player record.
    public PlayerView pv;
    // The character's view: its world rotation is the view's pitch and yaw.
    public Bs cam;
    // The node under the view that carries the camera's kick.
    public Component camOffset;
    public Transform head;
    public int life = 100;
    public int maxLife = 100;
    // The main camera follows this character.
    public bool observed;
    // Time.time when the character last saw an enemy; the slow motion counts them.
    public float matrixSeen = float.MinValue;

    // The head, or the character's position for a model without one.
    public Vector3 hpos
    {
        get { return head != null ? head.position : transform.position; }
    }

    // The middle of the body.
    public Vector3 mpos
    {
        get { return (hpos + transform.position) / 2; }
    }

    // Keeps one of the character's two models; it comes with the characters issue.
    public void DestroyMobile()
    {
    }

    // Shows or hides the character's models; it comes with the characters issue.
    public virtual void SetRendererActive(bool on)
    {
    }

    // The character's death everywhere; it comes with the characters issue.
    public virtual void RPCDie()
    {
    }
}
