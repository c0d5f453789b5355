using VektuEngine;

// A door that opens and closes by playing one of two clips; the state is a remote call so that
// every player sees the same door, and it closes at each new round.
public class Door : Bs, IReset
{
    public AnimationClip openClip;
    public AnimationClip closeClip;
    public bool isOpen;

    public void Start()
    {
        if (_Game == null)
            Object.Destroy(gameObject);
        else if (!_Game.resets.Contains(this))
            _Game.resets.Add(this);
    }

    [RPC]
    public void OpenDoor(bool open)
    {
        AudioSource creak = GetComponentInChildren<AudioSource>();
        if (creak != null)
            creak.Play();
        Animation animation = cachedAnimation != null ? cachedAnimation : GetComponent<Animation>();
        if (animation != null)
        {
            animation.Stop();
            animation.Rewind();
        }
        isOpen = open;
        AnimationClip clip = open ? openClip : closeClip;
        if (animation != null && clip != null)
            animation.Play(clip.name);
        Debug.Log(string.Format(GameNames.Texts.DoorState, name, open));
    }

    public void Reset()
    {
        OpenDoor(false);
    }

    public override void OnPlConnected()
    {
        CallRPCTo(nameof(OpenDoor), new object[] {isOpen});
    }
}
