using VektuEngine;

// On animated models: the clips' events call these by name, and they become sounds and
// messages to the observed character's weapon, the camera and the character. A missing
// receiver is no error.
public class AnimationEvents : MonoBehaviour
{
    public AudioClip piipSound;
    public AudioClip sound1;
    public AudioClip sound2;
    public AudioClip sound3;

    public const string HitMessage = "OnAnimationHit";

    // The weapon of the character the camera observes.
    public GunBase t
    {
        get
        {
            ObsCamera camera = Bs._ObsCamera;
            Shared observed = camera == null ? null : camera.pl;
            return observed == null ? null : observed.GetComponentInChildren<GunBase>();
        }
    }

    static void PlayOnCamera(AudioClip clip)
    {
        ObsCamera camera = Bs._ObsCamera;
        AudioSource source = camera == null ? null : camera.GetComponent<AudioSource>();
        if (source != null && clip != null)
            source.PlayOneShot(clip);
    }

    static void ToCamera(string message)
    {
        if (Bs._ObsCamera != null)
            Bs._ObsCamera.SendMessage(message, SendMessageOptions.ReceiverOptional);
    }

    void ToParent(string message)
    {
        if (transform.parent != null)
            transform.parent.SendMessage(message, SendMessageOptions.ReceiverOptional);
    }

    public void Sound1()
    {
        PlayOnCamera(sound1);
    }

    public void Sound2()
    {
        PlayOnCamera(sound2);
    }

    public void Sound3()
    {
        PlayOnCamera(sound3);
    }

    public void Piip()
    {
        AudioSource source = GetComponent<AudioSource>();
        if (source != null && piipSound != null)
            Bs.PlayOneShot(source, piipSound);
    }

    public void OnReloaded()
    {
        GunBase weapon = t;
        if (weapon != null)
            weapon.SendMessage("OnReloaded", SendMessageOptions.ReceiverOptional);
    }

    public void Walk()
    {
        ToParent("WalkSound");
    }

    public void ClipOut()
    {
        ToCamera("ClipOutSound");
    }

    public void ClipIn()
    {
        ToCamera("ClipInSound");
    }

    public void Draw()
    {
        ToCamera("DrawSound");
    }

    public void BoltPull()
    {
        ToCamera("BoltPullSound");
    }

    public void Hit()
    {
        ToParent(HitMessage);
    }
}
