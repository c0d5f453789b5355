using System.Collections.Generic;
using System.Text.RegularExpressions;
using VektuEngine;

// The player's preferences. A cached setting reads the preferences once and then serves the
// cache; every setter writes the preference. Booleans are stored as 1 and 0 and read as true
// only for 1. Defaults that depend on the device take the touch flag at the first read. A
// stored value of another type, not finite or outside its slider's range reads as the default,
// with one warning per key for the run. The password lives in the credential store only.
public partial class Loader
{
    const string PasswordKey = "PlayerPassword";
    static readonly Regex NameRemovals = new Regex("[^a-z0-9_-]");
    static readonly HashSet<string> reportedKeys = new HashSet<string>();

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
    readonly CachedSetting<string> passwordCache = new CachedSetting<string>();

    sealed class CachedSetting<T>
    {
        public bool present;
        public T value;
    }

    static void ReportUnusable(string key, string why)
    {
        if (reportedKeys.Add(key))
            Debug.LogWarning("Settings: the stored " + key + " " + why + "; using its default");
    }

    internal static float ReadFloat(string key, float fallback, float min = float.MinValue, float max = float.MaxValue)
    {
        if (!PlayerPrefs.HasKey(key))
            return fallback;
        float value = PlayerPrefs.GetFloat(key, float.NaN);
        if (float.IsNaN(value) || float.IsInfinity(value))
            ReportUnusable(key, "is not a finite number");
        else if (value < min || value > max)
            ReportUnusable(key, "is outside " + min.ToString(System.Globalization.CultureInfo.InvariantCulture) +
                " to " + max.ToString(System.Globalization.CultureInfo.InvariantCulture));
        else
            return value;
        return fallback;
    }

    internal static int ReadInt(string key, int fallback, int min = int.MinValue, int max = int.MaxValue)
    {
        if (!PlayerPrefs.HasKey(key))
            return fallback;
        int value = PlayerPrefs.GetInt(key, int.MinValue);
        if (value != PlayerPrefs.GetInt(key, int.MaxValue))
            ReportUnusable(key, "is not a whole number");
        else if (value < min || value > max)
            ReportUnusable(key, "is outside " + min + " to " + max);
        else
            return value;
        return fallback;
    }

    static string ReadText(string key, string fallback)
    {
        if (!PlayerPrefs.HasKey(key))
            return fallback;
        // A key of another type reads as either default given.
        string value = PlayerPrefs.GetString(key, "\u0001");
        if (value == PlayerPrefs.GetString(key, "\u0002"))
            return value;
        ReportUnusable(key, "is not a text");
        return fallback;
    }

    static bool ReadFlag(string key, bool fallback)
    {
        return ReadInt(key, fallback ? 1 : 0) == 1;
    }

    static void WriteFlag(string key, bool value)
    {
        PlayerPrefs.SetInt(key, value ? 1 : 0);
    }

    static float Read(CachedSetting<float> cache, string key, float fallback, float min = float.MinValue, float max = float.MaxValue)
    {
        if (!cache.present)
        {
            cache.value = ReadFloat(key, fallback, min, max);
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
        WriteFlag(key, value);
    }

    public string myIp { get { return ReadText("MyIp", ""); } set { PlayerPrefs.SetString("MyIp", value ?? ""); } }
    public string updatedTime { get { return ReadText("UpdatedTime", ""); } set { PlayerPrefs.SetString("UpdatedTime", value ?? ""); } }
    public string ignoredVersions { get { return ReadText("IgnoredVersions", ""); } set { PlayerPrefs.SetString("IgnoredVersions", value ?? ""); } }
    public bool loginWithKg { get { return ReadFlag("LoginThroughPortal", true); } set { WriteFlag("LoginThroughPortal", value); } }
    public float FieldOfView { get { return Read(fieldOfView, "FieldOfView", 70, 65, 100); } set { Write(fieldOfView, "FieldOfView", value); } }
    public float RadarScale { get { return Read(radarScale, "RadarScale", 1, 0.2f, 2); } set { Write(radarScale, "RadarScale", value); } }
    public float NoiseRemover { get { return Read(noiseRemover, "NoiseRemover", 60); } set { Write(noiseRemover, "NoiseRemover", value); } }
    public float sensivityX { get { return Read(sensitivityX, "SensitivityX", 1.5f); } set { Write(sensitivityX, "SensitivityX", value); } }
    public float sensivityY { get { return Read(sensitivityY, "SensitivityY", 1.5f); } set { Write(sensitivityY, "SensitivityY", value); } }
    public bool EnableNoiseRemover { get { return Read(enableNoiseRemover, "EnableNoiseRemover", true); } set { Write(enableNoiseRemover, "EnableNoiseRemover", value); } }
    public bool EnableSmooth { get { return Read(enableSmooth, "EnableSmooth", false); } set { Write(enableSmooth, "EnableSmooth", value); } }
    public float androidSmooth { get { return Read(smoothing, "TouchSmoothing", 0.85f); } set { Write(smoothing, "TouchSmoothing", value); } }
    public bool disableAnims { get { return Read(animationsOff, "DisableAnimations", false); } set { Write(animationsOff, "DisableAnimations", value); } }
    public bool PlayersAlwaysVisible2 { get { return Read(alwaysVisible, "PlayersAlwaysVisible", !android); } set { Write(alwaysVisible, "PlayersAlwaysVisible", value); } }
    public string mapsPlayed { get { return ReadText("MapsPlayed", ""); } set { PlayerPrefs.SetString("MapsPlayed", value ?? ""); } }
    public float avrgPing { get { return Read(averagePing, "AveragePing", 200); } set { Write(averagePing, "AveragePing", value); } }
    public float SoundVolume { get { return ReadFloat("SoundVolume", 1, 0, 1); } set { PlayerPrefs.SetFloat("SoundVolume", value); } }
    public new bool EnableLogging { get { return Read(enableLogging, "EnableLogging", !android); } set { Write(enableLogging, "EnableLogging", value); } }
    public bool EnableRadar { get { return Read(enableRadar, "EnableRadar", true); } set { Write(enableRadar, "EnableRadar", value); } }
    public bool InSpace { get { return Read(inSpace, "InSpace", false); } set { Write(inSpace, "InSpace", value); } }
    public bool touch2 { get { return Read(secondTouchScheme, "SecondTouchScheme", true); } set { Write(secondTouchScheme, "SecondTouchScheme", value); } }
    public bool ShootOnDoubleTouch { get { return Read(shootOnDoubleTouch, "ShootOnDoubleTouch", false); } set { Write(shootOnDoubleTouch, "ShootOnDoubleTouch", value); } }
    public bool DoubleTouchJump { get { return Read(doubleTouchJump, "DoubleTouchJump", false); } set { Write(doubleTouchJump, "DoubleTouchJump", value); } }
    public bool MobileSkins { get { return ReadFlag("MobileSkins", android); } set { WriteFlag("MobileSkins", value); } }
    public bool DisableRigDolls { get { return ReadFlag("DisableRagdolls", false); } set { WriteFlag("DisableRagdolls", value); } }
    public bool AutoFullScreen { get { return ReadFlag("AutoFullScreen", true); } set { WriteFlag("AutoFullScreen", value); } }
    public int ScreenWidth { get { return ReadInt("ScreenWidth", 1024, 1, 16384); } set { PlayerPrefs.SetInt("ScreenWidth", value); } }
    public int ScreenHeight { get { return ReadInt("ScreenHeight", 768, 1, 16384); } set { PlayerPrefs.SetInt("ScreenHeight", value); } }
    public bool EnableIrcChat { get { return ReadFlag("EnableChat", true); } set { WriteFlag("EnableChat", value); } }
    public bool AutoLogin { get { return ReadFlag("AutoLogin", false); } set { WriteFlag("AutoLogin", value); } }
    public bool EnableBlood { get { return Read(enableBlood, "EnableBlood", true); } set { Write(enableBlood, "EnableBlood", value); } }
    public bool EnableEffects { get { return Read(enableEffects, "EnableEffects", !android); } set { Write(enableEffects, "EnableEffects", value); } }
    public bool EnableHighQuality { get { return ReadFlag("EnableHighQuality", android); } set { WriteFlag("EnableHighQuality", value); } }
    public float IconSize { get { return ReadFloat("IconSize", 0.125f); } set { PlayerPrefs.SetFloat("IconSize", value); } }

    // Each platform keeps a name of its own; names are stored cleaned.
    public string playerName
    {
        get
        {
            if (!nameCache.present)
            {
                nameCache.value = ReadText(PlayerNameKey, "player" + Random.Range(0, 99));
                nameCache.present = true;
            }
            return nameCache.value;
        }
        set
        {
            nameCache.value = TrimChars(value);
            nameCache.present = true;
            PlayerPrefs.SetString(PlayerNameKey, nameCache.value);
        }
    }

    static string PlayerNameKey
    {
        get { return "PlayerName" + Application.platform; }
    }

    // Lower case, and nothing but letters, digits, '_' and '-'.
    public static string TrimChars(string name)
    {
        return NameRemovals.Replace((name ?? "").ToLowerInvariant(), "");
    }

    // Kept in the credential store; one left in the plain preferences by an older build moves
    // there on the first read and leaves the preferences file at once.
    public string playerPassword
    {
        get
        {
            if (!passwordCache.present)
            {
                passwordCache.value = CredentialStore.GetString(PasswordKey, "");
                if (PlayerPrefs.HasKey(PasswordKey))
                {
                    string plain = PlayerPrefs.GetString(PasswordKey, null);
                    if (plain != null)
                        passwordCache.value = StorePassword(plain);
                    PlayerPrefs.DeleteKey(PasswordKey);
                    PlayerPrefs.Save();
                }
                passwordCache.present = true;
            }
            return passwordCache.value;
        }
        set
        {
            passwordCache.value = StorePassword(value ?? "");
            passwordCache.present = true;
        }
    }

    static string StorePassword(string password)
    {
        if (password.Length == 0)
            CredentialStore.DeleteKey(PasswordKey);
        else
            CredentialStore.SetString(PasswordKey, password);
        return password;
    }

    // Every preference and the password go; the caches are left, as the game quits after.
    static void DeleteAllSettings()
    {
        PlayerPrefs.DeleteAll();
        PlayerPrefs.Save();
        CredentialStore.DeleteKey(PasswordKey);
    }
}
