using VektuEngine;

// The player's preferences. A cached setting reads the preferences once and then serves the
// cache; every setter writes the preference. Booleans are stored as 1 and 0. Defaults that
// depend on the device take the touch flag at the first read.
public partial class Loader
{
    readonly CachedSetting<float> fieldOfView = new CachedSetting<float>();
    readonly CachedSetting<float> radarScale = new CachedSetting<float>();
    readonly CachedSetting<float> noiseRemover = new CachedSetting<float>();
    readonly CachedSetting<float> sensitivityX = new CachedSetting<float>();
    readonly CachedSetting<float> sensitivityY = new CachedSetting<float>();
    readonly CachedSetting<bool> enableNoiseRemover = new CachedSetting<bool>();
    readonly CachedSetting<bool> enableSmooth = new CachedSetting<bool>();
    readonly CachedSetting<float> smoothing = new CachedSetting<float>();
    readonly CachedSetting<bool> animationsOff = new CachedSetting<bool>();
    readonly CachedSetting<bool> alwaysVisible = new CachedSetting<bool>();
    readonly CachedSetting<float> averagePing = new CachedSetting<float>();
    readonly CachedSetting<bool> enableLogging = new CachedSetting<bool>();
    readonly CachedSetting<bool> enableRadar = new CachedSetting<bool>();
    readonly CachedSetting<bool> inSpace = new CachedSetting<bool>();
    readonly CachedSetting<bool> secondTouchScheme = new CachedSetting<bool>();
    readonly CachedSetting<bool> shootOnDoubleTouch = new CachedSetting<bool>();
    readonly CachedSetting<bool> doubleTouchJump = new CachedSetting<bool>();
    readonly CachedSetting<bool> enableBlood = new CachedSetting<bool>();
    readonly CachedSetting<bool> enableEffects = new CachedSetting<bool>();
    readonly CachedSetting<string> nameCache = new CachedSetting<string>();
    // The password belongs in the platform's credential store, which this build does not have
    // yet: until then it lives in memory only and never reaches the plain preferences.
    string password = "";

    sealed class CachedSetting<T>
    {
        public bool present;
        public T value;
    }

    static float Read(CachedSetting<float> cache, string key, float fallback)
    {
        if (!cache.present)
        {
            cache.value = PlayerPrefs.GetFloat(key, fallback);
            cache.present = true;
        }
        return cache.value;
    }

    static void Write(CachedSetting<float> cache, string key, float value)
    {
        cache.value = value;
        cache.present = true;
        PlayerPrefs.SetFloat(key, value);
    }

    static bool Read(CachedSetting<bool> cache, string key, bool fallback)
    {
        if (!cache.present)
        {
            cache.value = ReadFlag(key, fallback);
            cache.present = true;
        }
        return cache.value;
    }

    static void Write(CachedSetting<bool> cache, string key, bool value)
    {
        cache.value = value;
        cache.present = true;
        PlayerPrefs.SetInt(key, value ? 1 : 0);
    }

    static bool ReadFlag(string key, bool fallback)
    {
        return PlayerPrefs.GetInt(key, fallback ? 1 : 0) == 1;
    }

    static void WriteFlag(string key, bool value)
    {
        PlayerPrefs.SetInt(key, value ? 1 : 0);
    }

    public float FieldOfView { get { return Read(fieldOfView, "FieldOfView", 70); } set { Write(fieldOfView, "FieldOfView", value); } }
    public float RadarScale { get { return Read(radarScale, "RadarScale", 1); } set { Write(radarScale, "RadarScale", value); } }
    public float NoiseRemover { get { return Read(noiseRemover, "NoiseRemover", 60); } set { Write(noiseRemover, "NoiseRemover", value); } }
    public float sensivityX { get { return Read(sensitivityX, "SensitivityX", 1.5f); } set { Write(sensitivityX, "SensitivityX", value); } }
    public float sensivityY { get { return Read(sensitivityY, "SensitivityY", 1.5f); } set { Write(sensitivityY, "SensitivityY", value); } }
    public bool EnableNoiseRemover { get { return Read(enableNoiseRemover, "EnableNoiseRemover", true); } set { Write(enableNoiseRemover, "EnableNoiseRemover", value); } }
    public bool EnableSmooth { get { return Read(enableSmooth, "EnableSmooth", false); } set { Write(enableSmooth, "EnableSmooth", value); } }
    public float androidSmooth { get { return Read(smoothing, "TouchSmoothing", 0.85f); } set { Write(smoothing, "TouchSmoothing", value); } }
    public bool disableAnims { get { return Read(animationsOff, "DisableAnimations", false); } set { Write(animationsOff, "DisableAnimations", value); } }
    public bool PlayersAlwaysVisible2 { get { return Read(alwaysVisible, "PlayersAlwaysVisible", !android); } set { Write(alwaysVisible, "PlayersAlwaysVisible", value); } }
    public float avrgPing { get { return Read(averagePing, "AveragePing", 200); } set { Write(averagePing, "AveragePing", value); } }
    public new bool EnableLogging { get { return Read(enableLogging, "EnableLogging", !android); } set { Write(enableLogging, "EnableLogging", value); } }
    public bool EnableRadar { get { return Read(enableRadar, "EnableRadar", true); } set { Write(enableRadar, "EnableRadar", value); } }
    public bool InSpace { get { return Read(inSpace, "InSpace", false); } set { Write(inSpace, "InSpace", value); } }
    public bool touch2 { get { return Read(secondTouchScheme, "SecondTouchScheme", true); } set { Write(secondTouchScheme, "SecondTouchScheme", value); } }
    public bool ShootOnDoubleTouch { get { return Read(shootOnDoubleTouch, "ShootOnDoubleTouch", false); } set { Write(shootOnDoubleTouch, "ShootOnDoubleTouch", value); } }
    public bool DoubleTouchJump { get { return Read(doubleTouchJump, "DoubleTouchJump", false); } set { Write(doubleTouchJump, "DoubleTouchJump", value); } }
    public bool EnableBlood { get { return Read(enableBlood, "EnableBlood", true); } set { Write(enableBlood, "EnableBlood", value); } }
    public bool EnableEffects { get { return Read(enableEffects, "EnableEffects", !android); } set { Write(enableEffects, "EnableEffects", value); } }
    public bool MobileSkins { get { return ReadFlag("MobileSkins", android); } set { WriteFlag("MobileSkins", value); } }
    public bool DisableRigDolls { get { return ReadFlag("DisableRagdolls", false); } set { WriteFlag("DisableRagdolls", value); } }
    public bool EnableHighQuality { get { return ReadFlag("EnableHighQuality", android); } set { WriteFlag("EnableHighQuality", value); } }

    // Each platform keeps a name of its own; names are stored lower case.
    public string playerName
    {
        get
        {
            if (!nameCache.present)
            {
                nameCache.value = PlayerPrefs.GetString(PlayerNameKey, "player" + Random.Range(0, 99));
                nameCache.present = true;
            }
            return nameCache.value;
        }
        set
        {
            nameCache.value = (value ?? "").ToLowerInvariant();
            nameCache.present = true;
            PlayerPrefs.SetString(PlayerNameKey, nameCache.value);
        }
    }

    static string PlayerNameKey
    {
        get { return "PlayerName" + Application.platform; }
    }

    public string playerPassword
    {
        get { return password; }
        set { password = value ?? ""; }
    }
}
