using VektuEngine;

// Background music: tracks picked at random from the loader's list of addresses, streamed one
// at a time; when one ends the next is fetched. A track that fails to download, or whose bytes
// are no sound, is logged and another tried after RetrySeconds.
public class Music : Bs
{
    public const float RetrySeconds = 10;

    public WWW download;
    public bool played;
    float nextAttempt;

    string[] Tracks
    {
        get { return _Loader != null ? _Loader.music : null; }
    }

    public void Update()
    {
        string[] tracks = Tracks;
        if (download == null)
        {
            if (tracks != null && tracks.Length > 0 && Time.time >= nextAttempt)
                DownloadNew();
            return;
        }
        if (Failed())
            return;
        AudioSource source = cachedAudio;
        if (source == null || source.clip == null || !source.clip.isReadyToPlay || source.isPlaying)
            return;
        if (played)
        {
            Debug.LogWarning(GameNames.Texts.MusicEnded);
            played = false;
            DownloadNew();
        }
        else
        {
            Debug.LogWarning(string.Format(GameNames.Texts.MusicPlaying, download.url));
            played = true;
            source.Play();
        }
    }

    // A download that ended in an error, or whose whole bytes make no sound, is dropped.
    bool Failed()
    {
        if (played || !download.isDone)
            return false;
        string error = download.error;
        if (string.IsNullOrEmpty(error))
        {
            AudioSource source = cachedAudio;
            if (source == null || source.clip == null || source.clip.isReadyToPlay)
                return false;
            error = "its bytes are no sound";
        }
        Debug.LogWarning(string.Format(GameNames.Texts.MusicFailed, download.url, error));
        download = null;
        if (cachedAudio != null)
            cachedAudio.clip = null;
        nextAttempt = Time.time + RetrySeconds;
        return true;
    }

    public void DownloadNew()
    {
        string[] tracks = Tracks;
        if (tracks == null || tracks.Length == 0)
            return;
        string address = tracks.Random();
        download = new WWW(address);
        Debug.LogWarning("Music: downloading " + address);
        if (cachedAudio != null)
            cachedAudio.clip = download.GetAudioClip(false, true);
    }

    public void OnDisable()
    {
        played = false;
        download = null;
    }
}
