using VektuEngine;

// One-shot sounds, silent while the loader's sound switch is off.
public partial class Bs
{
    static bool SoundOn
    {
        get { return _Loader == null || _Loader.sound; }
    }

    public void PlayOneShot(AudioClip clip)
    {
        PlayOneShot(clip, 1);
    }

    // An object without an audio source plays nothing and says so, whatever the switch.
    public void PlayOneShot(AudioClip clip, float volume)
    {
        if (cachedAudio == null)
            Debug.LogError("PlayOneShot on " + name + ": " + GameNames.Texts.NoAudioSource + ".");
        else if (SoundOn)
            cachedAudio.PlayOneShot(clip, volume);
    }

    public static void PlayOneShot(AudioSource source, AudioClip clip)
    {
        if (SoundOn)
            source.PlayOneShot(clip);
    }

    public static void PlayOneShot(Vector3 position, AudioClip clip)
    {
        if (SoundOn && clip != null)
            AudioSource.PlayClipAtPoint(clip, position);
    }
}
