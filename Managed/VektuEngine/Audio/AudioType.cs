namespace VektuEngine
{
    // The format of a sound's data, as the audio kit numbers its sound types; Unknown lets the
    // kit tell it from the data.
    public enum AudioType
    {
        Unknown = 0,
        It = 10,
        Mod = 12,
        Mpeg = 13,
        OggVorbis = 14,
        S3m = 17,
        Wav = 20,
        Xm = 21,
    }
}
