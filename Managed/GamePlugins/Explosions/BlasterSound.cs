using VektuEngine;

// One random explosion sound, from the near set for a listener closer than the threshold and
// from the far set otherwise; it slows with the game's time scale.
public class BlasterSound : BlasterComponent
{
    public AudioClip[] nearSounds;
    public AudioClip[] farSounds;
    public AudioSource audioSource;
    public float distanceThreshold = 50.0f;
    public bool delayedExplosionStarted = false;
    public float explodeDelay = 0.0f;
    public int clipIndex = 0;

    bool reportedNothingToPlay;

    public override void Init()
    {
        audioSource = gameObject.AddComponent("AudioSource") as AudioSource;
        if (audioSource == null)
            Debug.LogWarning("BlasterSound: " + name + " could not get its audio source");
    }

    public void Update()
    {
        if (audioSource != null)
            audioSource.pitch = Time.timeScale;
        if (BlasterDelay.CountDown(ref delayedExplosionStarted, ref explodeDelay))
            Explode();
    }

    public override void Explode()
    {
        if (detail < detailThreshold)
            return;
        if (BlasterDelay.Wait(this, ref delayedExplosionStarted, ref explodeDelay))
            return;
        BlasterDelay.Clear(ref delayedExplosionStarted, ref explodeDelay);
        Play(ListenerIsFar() ? farSounds : nearSounds);
    }

    // Without a main camera the listener counts as near.
    bool ListenerIsFar()
    {
        Camera camera = Camera.main;
        if (camera == null)
            return false;
        return Vector3.Distance(camera.transform.position, transform.position) >= distanceThreshold;
    }

    // A random one of the set; a draw of exactly 1 takes the last clip.
    void Play(AudioClip[] clips)
    {
        float r = Random.value;
        AudioClip clip = null;
        if (clips != null && clips.Length > 0)
        {
            clipIndex = Mathf.Min((int)Mathf.Floor(r * clips.Length), clips.Length - 1);
            clip = clips[clipIndex];
        }
        if (clip == null || audioSource == null)
        {
            if (!reportedNothingToPlay)
                Debug.LogWarning("BlasterSound: " + name + " has no clip to play");
            reportedNothingToPlay = true;
            return;
        }
        audioSource.PlayOneShot(clip);
    }

    public void Reset()
    {
    }
}
