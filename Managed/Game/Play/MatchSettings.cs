using System;
using System.Collections.Generic;
using System.Globalization;

// The match the runner starts, read from the environment before any connection. The
// environment is outside input: a value that is not one of the listed ones is refused with a
// line naming its variable.
public sealed class MatchSettings
{
    public const string BackendVariable = "VEKTU_MATCH_BACKEND";
    public const string RoleVariable = "VEKTU_MATCH_ROLE";
    public const string HostVariable = "VEKTU_MATCH_HOST";
    public const string PortVariable = "VEKTU_MATCH_PORT";
    public const string ModeVariable = "VEKTU_MATCH_MODE";
    public const string SecondsVariable = "VEKTU_MATCH_SECONDS";
    public const string RoundSecondsVariable = "VEKTU_MATCH_ROUND_SECONDS";
    public const string NameVariable = "VEKTU_MATCH_NAME";
    public const string SeedVariable = "VEKTU_MATCH_SEED";
    public const string ParleyServerVariable = "VEKTU_PARLEY_SERVER";
    public const string TeamVariable = "VEKTU_MATCH_TEAM";
    public const string SettingsVariable = "VEKTU_MATCH_SETTINGS";
    public const string HostileVariable = "VEKTU_MATCH_HOSTILE";
    public const string DriveVariable = "VEKTU_MATCH_DRIVE";
    public const string MusicVariable = "VEKTU_MATCH_MUSIC";
    public const string WebVariable = "VEKTU_MATCH_WEB";
    public const string PasswordVariable = "VEKTU_MATCH_PASSWORD";
    // The player draws without a window when this is 1.
    public const string HeadlessVariable = "VEKTU_HEADLESS";
    public const string BotsVariable = "VEKTU_MATCH_BOTS";
    public const string BotBrainVariable = "VEKTU_MATCH_BOT_BRAIN";
    public const string AwaitRecordsVariable = "VEKTU_MATCH_AWAIT_RECORDS";
    public const string OutlastVariable = "VEKTU_MATCH_OUTLAST";
    // Each bot takes two of the engine's 32 network groups besides the players' own.
    public const int MaxBots = 12;

    // The variables that ask for a match; without any of them the game is the menu's.
    public static readonly string[] MatchVariables = {
        BackendVariable, RoleVariable, HostVariable, PortVariable, ModeVariable, SecondsVariable,
        RoundSecondsVariable, NameVariable, SeedVariable, TeamVariable, SettingsVariable,
        HostileVariable, DriveVariable, MusicVariable, BotsVariable, BotBrainVariable, WebVariable, PasswordVariable,
        AwaitRecordsVariable, OutlastVariable};

    public static readonly string[] Backends = {"engine", "parley"};
    // With "menu" the menu takes the road into the match; the runner only reports and ends it.
    public const string MenuRole = "menu";
    public static readonly string[] Roles = {"offline", "host", "join", MenuRole};
    public static readonly string[] Modes = {"bomb", "deathmatch", "survival", "zombie"};
    // None, the run-and-look drive, the range, the bomb run, the camera effects' drive and the
    // hostage rescue.
    public static readonly string[] Drives = {"0", "1", RangeDriveName, BombDriveName, EffectsDrive.Name, HostageDriveName};
    public const string RangeDriveName = "range";
    public const string BombDriveName = "bomb";
    public const string HostageDriveName = "hostage";

    public string backend = "parley";
    public string role = "offline";
    public string host = "127.0.0.1";
    public int port = Game.MatchPort;
    public string mode = "bomb";
    public float seconds = 60;
    // The round's length; unset, the loader's own.
    public float? roundSeconds;
    public string name;
    public int? seed;
    public string parleyHost;
    public int parleyPort;
    public int team;
    public bool hostile;
    // The drive of the scripted input once the local soldier stands, one of Drives.
    public string driveName = "0";
    // The game's web service's base address, ending in '/'; null: the match sends it nothing.
    public string web;
    public string password;
    // The background music's track addresses; null when none are given.
    public string[] music;
    // In a window the player is the touch device the engine reports; without one, or driven by
    // the scripted input, a desktop.
    public bool window = true;
    // Soldier bots the master adds to each team, their teams alternating from team 1.
    public int tBots;
    public int ctBots;
    // Off, bots stand where they spawn and never fire.
    public bool botBrain = true;
    // The records the master holds before its drive starts and its seconds count; 0: from the
    // map's load.
    public int awaitRecords;
    // Past its seconds the match plays on while the awaited records are all there, so that it
    // ends after the player it awaited has left.
    public bool outlast;
    // The setting calls the host sends to all once connected, in order.
    public readonly List<KeyValuePair<string, object>> settingCalls = new List<KeyValuePair<string, object>>();

    // A driven match plays as a desktop.
    public bool drive
    {
        get { return driveName != "0"; }
    }

    public bool Engine
    {
        get { return backend == "engine"; }
    }

    // Null when every variable is acceptable; otherwise the line that names the first one that
    // is not.
    // Whether the environment sets any of the match's variables.
    public static bool Asked(Func<string, string> variable)
    {
        foreach (string name in MatchVariables)
            if (!string.IsNullOrEmpty(variable(name)))
                return true;
        return false;
    }

    public static string Read(Func<string, string> variable, out MatchSettings settings)
    {
        settings = new MatchSettings();
        settings.window = variable(HeadlessVariable) != "1";
        return settings.ReadChoice(variable, BackendVariable, Backends, ref settings.backend) ??
               settings.ReadChoice(variable, RoleVariable, Roles, ref settings.role) ??
               settings.ReadHost(variable) ??
               settings.ReadPort(variable) ??
               settings.ReadChoice(variable, ModeVariable, Modes, ref settings.mode) ??
               settings.ReadSeconds(variable) ??
               settings.ReadRoundSeconds(variable) ??
               settings.ReadSeed(variable) ??
               settings.ReadParleyServer(variable) ??
               settings.ReadName(variable) ??
               settings.ReadTeam(variable) ??
               ReadFlag(variable, HostileVariable, ref settings.hostile) ??
               settings.ReadChoice(variable, DriveVariable, Drives, ref settings.driveName) ??
               settings.ReadMusic(variable) ??
               settings.ReadWeb(variable) ??
               settings.ReadPassword(variable) ??
               settings.ReadBots(variable) ??
               ReadFlag(variable, BotBrainVariable, ref settings.botBrain) ??
               settings.ReadAwaitRecords(variable) ??
               ReadFlag(variable, OutlastVariable, ref settings.outlast) ??
               settings.ReadSettingCalls(variable);
    }

    string ReadTeam(Func<string, string> variable)
    {
        string value = variable(TeamVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        if (value != "0" && value != "1" && value != "2")
            return Refused(TeamVariable, value, "it must be 0, 1 or 2");
        team = value[0] - '0';
        return null;
    }

    static bool IsWebAddress(string text)
    {
        Uri address;
        return Uri.TryCreate(text, UriKind.Absolute, out address) && (address.Scheme == "http" || address.Scheme == "https");
    }

    string ReadWeb(Func<string, string> variable)
    {
        string value = variable(WebVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        if (!IsWebAddress(value) || value.Contains("?") || value.Contains("#"))
            return Refused(WebVariable, value, "it must be the web service's http or https base address");
        web = value.EndsWith("/", StringComparison.Ordinal) ? value : value + "/";
        return null;
    }

    // Never repeated in a refusal.
    string ReadPassword(Func<string, string> variable)
    {
        string value = variable(PasswordVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        foreach (char c in value)
            if (char.IsControl(c))
                return Refused(PasswordVariable, "", "a password holds no control characters");
        password = value;
        return null;
    }

    // A comma list of web addresses.
    string ReadMusic(Func<string, string> variable)
    {
        string value = variable(MusicVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        string[] tracks = value.Split(',');
        foreach (string track in tracks)
            if (!IsWebAddress(track))
                return Refused(MusicVariable, track, "each entry must be an http or https address");
        music = tracks;
        return null;
    }

    public int bots
    {
        get { return tBots + ctBots; }
    }

    // A room holds the host, its bots and a few players.
    public const int MaxAwaitedRecords = 32;

    string ReadAwaitRecords(Func<string, string> variable)
    {
        string value = variable(AwaitRecordsVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        if (!int.TryParse(value, NumberStyles.None, CultureInfo.InvariantCulture, out awaitRecords) || awaitRecords > MaxAwaitedRecords)
            return Refused(AwaitRecordsVariable, value, "it must be a number from 0 to " + MaxAwaitedRecords);
        return null;
    }

    // A count, split between the teams from team 1, or the counts of both teams as "t:ct".
    string ReadBots(Func<string, string> variable)
    {
        string value = variable(BotsVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        const string expected = "it must be a number from 0 to {0}, or the bots of each team as t:ct, {0} at most in all";
        string[] parts = value.Split(':');
        int[] counts = new int[parts.Length];
        for (int i = 0; i < parts.Length; ++i)
            if (parts.Length > 2 || !int.TryParse(parts[i], NumberStyles.None, CultureInfo.InvariantCulture, out counts[i]) ||
                counts[i] > MaxBots)
                return Refused(BotsVariable, value, string.Format(expected, MaxBots));
        int t = parts.Length == 2 ? counts[0] : (counts[0] + 1) / 2;
        int ct = parts.Length == 2 ? counts[1] : counts[0] / 2;
        if (t + ct > MaxBots)
            return Refused(BotsVariable, value, string.Format(expected, MaxBots));
        tBots = t;
        ctBots = ct;
        return null;
    }

    // A comma list of Target=value, each target a setting call of one argument.
    string ReadSettingCalls(Func<string, string> variable)
    {
        string value = variable(SettingsVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        foreach (string pair in value.Split(','))
        {
            int equals = pair.IndexOf('=');
            string target = equals < 0 ? pair : pair.Substring(0, equals);
            string text = equals < 0 ? "" : pair.Substring(equals + 1);
            object argument = SettingArgument(target, text);
            if (argument == null)
                return Refused(SettingsVariable, pair, "each entry must be a setting call and a value of its type, such as SetPlayerHealth=150");
            settingCalls.Add(new KeyValuePair<string, object>(target, argument));
        }
        return null;
    }

    static object SettingArgument(string target, string text)
    {
        if (Array.IndexOf(MatchCallRules.floatSettings, target) >= 0)
        {
            float number;
            bool read = float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out number);
            return read && !float.IsNaN(number) && !float.IsInfinity(number) ? (object)number : null;
        }
        if (Array.IndexOf(MatchCallRules.intSettings, target) >= 0)
        {
            int number;
            return int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out number) ? (object)number : null;
        }
        if (Array.IndexOf(MatchCallRules.boolSettings, target) >= 0)
        {
            if (text == "true" || text == "True")
                return true;
            if (text == "false" || text == "False")
                return false;
        }
        return null;
    }

    // 0 or 1; unset keeps the default.
    static string ReadFlag(Func<string, string> variable, string name, ref bool flag)
    {
        string value = variable(name);
        if (string.IsNullOrEmpty(value))
            return null;
        if (value != "0" && value != "1")
            return Refused(name, value, "it must be 0 or 1");
        flag = value == "1";
        return null;
    }

    static string Refused(string name, string value, string expected)
    {
        return "Match: " + name + " is \"" + value + "\"; " + expected + ".";
    }

    string ReadChoice(Func<string, string> variable, string name, string[] choices, ref string chosen)
    {
        string value = variable(name);
        if (string.IsNullOrEmpty(value))
            return null;
        if (Array.IndexOf(choices, value) < 0)
            return Refused(name, value, "it must be one of " + string.Join(", ", choices));
        chosen = value;
        return null;
    }

    string ReadHost(Func<string, string> variable)
    {
        string value = variable(HostVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        if (value.Trim() != value || value.IndexOf(' ') >= 0)
            return Refused(HostVariable, value, "it must be a host name or address");
        host = value;
        return null;
    }

    static bool ParsePort(string text, out int value)
    {
        return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out value) && value >= 1 && value <= 65535;
    }

    string ReadPort(Func<string, string> variable)
    {
        string value = variable(PortVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        if (!ParsePort(value, out port))
            return Refused(PortVariable, value, "it must be a port from 1 to 65535");
        return null;
    }

    string ReadSeconds(Func<string, string> variable)
    {
        float? parsed;
        string refused = ReadPositiveSeconds(variable, SecondsVariable, out parsed);
        if (parsed.HasValue)
            seconds = parsed.Value;
        return refused;
    }

    string ReadRoundSeconds(Func<string, string> variable)
    {
        return ReadPositiveSeconds(variable, RoundSecondsVariable, out roundSeconds);
    }

    static string ReadPositiveSeconds(Func<string, string> variable, string name, out float? seconds)
    {
        seconds = null;
        string value = variable(name);
        if (string.IsNullOrEmpty(value))
            return null;
        float parsed;
        if (!float.TryParse(value, NumberStyles.AllowDecimalPoint, CultureInfo.InvariantCulture, out parsed) || !(parsed > 0) ||
            float.IsInfinity(parsed))
            return Refused(name, value, "it must be a positive number of seconds");
        seconds = parsed;
        return null;
    }

    string ReadSeed(Func<string, string> variable)
    {
        string value = variable(SeedVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        int parsed;
        if (!int.TryParse(value, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out parsed))
            return Refused(SeedVariable, value, "it must be a whole number");
        seed = parsed;
        return null;
    }

    // "host:port" of the realtime server's master role; needed by a Parley match that is not
    // offline.
    string ReadParleyServer(Func<string, string> variable)
    {
        string value = variable(ParleyServerVariable);
        if (string.IsNullOrEmpty(value))
            return !Engine && (role == "host" || role == "join") ? Refused(ParleyServerVariable, "", "a Parley match that is not offline needs the server's host:port") : null;
        int colon = value.LastIndexOf(':');
        if (colon <= 0 || !ParsePort(value.Substring(colon + 1), out parleyPort))
            return Refused(ParleyServerVariable, value, "it must be host:port");
        parleyHost = value.Substring(0, colon);
        return null;
    }

    string ReadName(Func<string, string> variable)
    {
        string value = variable(NameVariable);
        if (string.IsNullOrEmpty(value))
            return null;
        foreach (char c in value)
            if (char.IsControl(c))
                return Refused(NameVariable, "", "a player's name holds no control characters");
        name = value;
        return null;
    }
}
