using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VektuEngine;
using Object = VektuEngine.Object;

// Starts a match from the environment without the front end: sets the loader from
// MatchSettings, loads the map, logs what the map's set-up found and ends the match after the
// set time. Without a match variable or the menu's offline map it leaves the game to the menu
// and goes with the first level. A lost connection that brings the game back to the first level ends it with
// status 2, as does a refused setting, before any connection.
public class MatchRunner : Bs
{
    public const int RefusedStatus = 2;

    // The variables; tests give their own.
    internal static Func<string, string> environment = Environment.GetEnvironmentVariable;
    // Ends the process with the status; tests record it instead. The engine's quit always ends
    // with status 0, and a managed exit inside the player waits for the runtime that runs it,
    // so another status leaves at once, with the log written out first.
    internal static Action<int> exit = status => {
        if (status == 0)
        {
            Application.Quit();
            return;
        }
        fflush(IntPtr.Zero);
        _exit(status);
    };

    [DllImport("libc")]
    static extern int fflush(IntPtr stream);

    [DllImport("libc")]
    static extern void _exit(int status);

    public MatchSettings settings;
    bool mapLoaded;
    bool reported;
    bool enteredMatch;
    bool joinReported;
    bool hostileSent;
    int framesInMap;
    int framesSynced;
    float mapStart;
    float realMapStart;
    // The match's seconds count from here: the map's load, or once the master holds the records
    // it awaits, so that a joiner slow to come still plays its part of the host's match.
    float clockStart;
    bool clockRunning;
    bool ended;
    bool leftToMenu;
    SoldierDrive drive;
    readonly RescueReport rescues = new RescueReport();
    // Frames are counted once the match has settled.
    public const float SettleSeconds = 5;
    // How long the master waits for its awaited records, and how long a match runs past its
    // seconds for a drive that has not settled or an awaited player that has not left, before it
    // goes on with a line saying so.
    public const float AwaitRecordsLimit = 60;
    public const float DriveGraceSeconds = 30;
    readonly FrameCpu frameCpu = new FrameCpu();

    public override void Awake()
    {
        base.Awake();
        if (!MatchSettings.Asked(environment) && string.IsNullOrEmpty(environment(LoaderGui.OfflineMapVariable)))
        {
            leftToMenu = true;
            return;
        }
        string refused = MatchSettings.Read(environment, out settings);
        if (refused != null)
        {
            Debug.LogError(refused);
            End(RefusedStatus);
            return;
        }
        DontDestroyOnLoad(gameObject);
    }

    void Start()
    {
        if (ended || leftToMenu)
            return;
        if (_Loader == null)
        {
            Debug.LogError("Match: the first level has no loader.");
            End(RefusedStatus);
            return;
        }
        if (MenuTakesTheRoad)
        {
            // The runner reports the menu's match and ends it; the engine's game port is its.
            _Loader.EnableLogging = true;
            _Loader.serverPort = settings.port;
            return;
        }
        Apply(settings, _Loader);
        Player.botBrainOn = settings.botBrain;
        drive = MakeDrive(settings.driveName);
        if (settings.driveName == EffectsDrive.Name)
            StartCoroutine(new EffectsDrive().Run());
        if (settings.Engine && settings.role == "join")
        {
            NetworkConnectionError error = Network.Connect(settings.host, settings.port);
            if (error != NetworkConnectionError.NoError)
            {
                Debug.LogError("Match: joining " + settings.host + ":" + settings.port + " failed: " + error + ".");
                End(RefusedStatus);
                return;
            }
            _Loader.netStarted = true;
        }
        Application.LoadLevel(GameNames.Levels.Yard);
    }

    bool MenuTakesTheRoad
    {
        get { return settings.role == MatchSettings.MenuRole || !string.IsNullOrEmpty(environment(LoaderGui.OfflineMapVariable)); }
    }

    // The drives of the local soldier by their names; null for none or another kind.
    static SoldierDrive MakeDrive(string name)
    {
        switch (name)
        {
            case "1":
                return new MatchDrive();
            case MatchSettings.RangeDriveName:
                return new RangeDrive();
            case MatchSettings.BombDriveName:
                return new BombDrive();
            case MatchSettings.HostageDriveName:
                return new HostageDrive();
            default:
                return null;
        }
    }

    // The loader as the menu would leave it for this match.
    public static void Apply(MatchSettings settings, Loader loader)
    {
        loader.vektuNetwork = settings.Engine;
        loader.android = settings.window && !settings.drive;
        // The runner's lines are the match's log: the loader read its logging switch in its
        // wake-up, while it still took the device for a touch one.
        loader.EnableLogging = true;
        loader.netStarted = false;
        loader.offlinePlay = !settings.Engine && settings.role == "offline";
        loader.serverHost = settings.host;
        loader.serverPort = settings.port;
        loader.mapPath = GameNames.Levels.Yard;
        loader.teamDeathMatch = settings.mode == "deathmatch";
        loader.survival = settings.mode == "survival";
        if (settings.roundSeconds.HasValue)
            loader.roundMinutes = settings.roundSeconds.Value / 60;
        loader.zombieMode = settings.mode == "zombie";
        loader.custom = loader.survival || loader.zombieMode;
        loader.music = settings.music;
        if (settings.name != null)
            loader.playerName = settings.name;
        ApplyWeb(settings, loader);
        if (settings.seed.HasValue)
            VektuEngine.Random.seed = settings.seed.Value;
        if (settings.parleyHost == null)
            return;
        if (ParleyNetwork.serverSettings == null)
            ParleyNetwork.serverSettings = (ServerSettings)ScriptableObject.CreateInstance(typeof(ServerSettings).Name);
        ParleyNetwork.serverSettings.serverAddress = settings.parleyHost;
        ParleyNetwork.serverSettings.serverPort = settings.parleyPort;
    }

    // The match's reports go to the web service given, as a player logged in when a password
    // comes with it; without one they go nowhere.
    static void ApplyWeb(MatchSettings settings, Loader loader)
    {
        if (settings.password != null)
            loader.playerPassword = settings.password;
        Account account = loader.account;
        if (account == null)
            return;
        account.siteUrl = settings.web == null ? "" : settings.web + GameNames.Web.AccountSite;
        account.loggedIn = settings.web != null && settings.password != null;
    }

    void OnLevelWasLoaded(int level)
    {
        if (level != 0)
        {
            mapLoaded = true;
            framesInMap = 0;
            mapStart = Time.time;
            realMapStart = Time.realtimeSinceStartup;
            clockStart = mapStart;
            clockRunning = settings.awaitRecords == 0;
            return;
        }
        if (!mapLoaded || ended)
            return;
        print("Match: disconnected");
        End(RefusedStatus);
    }

    void Update()
    {
        if (!mapLoaded || ended)
            return;
        // A scripted session is no idle player.
        if (_Game != null)
            _Game.lastActivity = Time.time;
        // The map's Start runs in its first frame; its set-up is complete by the second.
        if (++framesInMap == 2 && _Game != null && !reported)
            Report(_Game);
        if (!enteredMatch && _Game != null && _Game.localView != null)
            EnterMatch(_Game);
        // Records that came in the sync's frame start only in the next: a busy joiner takes its
        // whole backlog, records and settings, in one frame.
        if (!joinReported && _Game != null && _Game.JoinSynced && ++framesSynced > 1)
            ReportJoin(_Game);
        if (!clockRunning)
            AwaitRecords(_Game, Time.time - mapStart);
        if (settings.hostile && joinReported && !hostileSent && HostileCalls.Ready(_Game))
            SendHostileCalls(_Game);
        // The drive is the match's timed part: it waits with the clock for the awaited records.
        if (drive != null && !drive.Done && clockRunning)
            drive.Update(_Game);
        rescues.Update(_Game);
        float played = Time.time - mapStart;
        if (played >= SettleSeconds)
            frameCpu.Frame();
        if (clockRunning && Over(Time.time - clockStart))
        {
            print(string.Format(CultureInfo.InvariantCulture, "Match: ended after {0:0.#} s", played));
            print(frameCpu.Line());
            print(ClockLine(Time.realtimeSinceStartup - realMapStart, played));
            ReportStanding(_Game);
            End(0);
        }
    }

    // Starts the match's clock once the master holds the awaited records, or at the limit.
    void AwaitRecords(Game game, float played)
    {
        int records = game == null ? 0 : game.playerViews.Count;
        if (records < settings.awaitRecords && played < AwaitRecordsLimit)
            return;
        clockRunning = true;
        clockStart = Time.time;
        if (records < settings.awaitRecords)
            Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, "Match: {0} of {1} awaited records came in {2:0} s",
                                           records, settings.awaitRecords, played));
        else
            print("Match: clock started with " + records + " records");
    }

    // The match is over once its seconds have passed, its drive has settled and an awaited player
    // it outlasts has left, or when either is still due by the grace's end.
    bool Over(float timed)
    {
        if (timed < settings.seconds)
            return false;
        string due = null;
        if (drive != null && !drive.Settled(_Game))
            due = "the drive had not settled";
        else if (Outlasting(settings, _Game == null ? 0 : _Game.playerViews.Count))
            due = "the awaited records were still there";
        if (due == null)
            return true;
        if (timed < settings.seconds + DriveGraceSeconds)
            return false;
        Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, "Match: {0} after {1:0} s", due, timed));
        return true;
    }

    // Whether the match still waits for an awaited player to leave.
    public static bool Outlasting(MatchSettings settings, int records)
    {
        return settings.outlast && settings.awaitRecords > 0 && records >= settings.awaitRecords;
    }

    // A frame longer than the engine's longest step counts only that step on the game's clock: a
    // starved player's clock falls behind the real one, and each player's by its own share.
    public static string ClockLine(float real, float played)
    {
        return string.Format(CultureInfo.InvariantCulture, "Match: game time {0:0.0} s behind real time", Math.Max(0, real - played));
    }

    // Once this player's record stands: the host sends its settings to all, then the team is
    // chosen as the match menu chooses it.
    void EnterMatch(Game game)
    {
        enteredMatch = true;
        // The menu named the room it hosted or joined.
        if (!MenuTakesTheRoad)
            _Loader.roomName = game.RoomName;
        if (settings.role == "host")
        {
            foreach (KeyValuePair<string, object> call in settings.settingCalls)
                game.CallRPC(call.Key, new[] {call.Value});
            print("Match: host sent " + settings.settingCalls.Count + " setting calls");
        }
        if (settings.team != 0)
            ChooseTeam(game, settings.team);
        if (!game.Master)
            return;
        // Teams alternate while both have bots to come.
        int[] left = {settings.tBots, settings.ctBots};
        int[] added = {0, 0};
        for (int i = 0; left[0] + left[1] > 0; ++i)
        {
            int team = left[i % 2] > 0 ? i % 2 : 1 - i % 2;
            --left[team];
            game.AddBot((int)BotType(settings.mode, team + 1, added[team]++), team + 1);
        }
    }

    // Through the match's menu when there is one, which the connection opened: it closes as after
    // a player's choice instead of staying over the match.
    public static void ChooseTeam(Game game, int team)
    {
        GameGui menu = _GameGui;
        if (menu != null)
        {
            menu.chosenTeam = team;
            menu.OnTeamSelected();
            return;
        }
        game.localView.CallRPC(game.localView.SetTeam, team);
        game.OnTeamSelected();
    }

    // In the zombie and survival modes team 1's bots are zombies, small and fat in turn.
    public static PlType BotType(string mode, int team, int index)
    {
        if (team != 1 || (mode != "zombie" && mode != "survival"))
            return PlType.Soldier;
        return index % 2 == 0 ? PlType.Monster : PlType.FatMonster;
    }

    // Once the master's sync of this newcomer has come whole: what came, and the settings it left.
    void ReportJoin(Game game)
    {
        joinReported = true;
        int first, last;
        int[] counts = CountProps(game, out first, out last);
        print(string.Format("Match: joined; {0} setting calls from the master, {1} records, props {2} with views {3}",
                            game.SettingCallsFromMaster, game.playerViews.Count, counts[0] + counts[1] + counts[2],
                            ViewSpan(first, last)));
        print(SettingsLine(game));
        print(RoundLine(game));
    }

    void SendHostileCalls(Game game)
    {
        hostileSent = true;
        print("Match: sent " + HostileCalls.Send(game) + " forbidden calls");
    }

    void Report(Game game)
    {
        reported = true;
        if (game.level == null)
            return;
        print(string.Format(CultureInfo.InvariantCulture, "Match: map {0}, backend {1}, {2}, level \"{3}\", bounds {4} {5}, navOk {6}",
                            MapName(), vektu ? "engine" : "parley", settings.role, game.level.name, Vector(game.mapMin),
                            Vector(game.mapMax), game.navOk ? "True" : "False"));
        if (!vektu)
            print(PropsLine(game));
        print(string.Format("Match: spawns {0} {1} {2}", game.tSpawns.Length, game.ctSpawns.Length, game.botPoints.Length));
        print(RigReport.Line(_ObsCamera, _Hud));
    }

    // A downloaded map's level is no level of the build and has no build name.
    static string MapName()
    {
        string name = Application.loadedLevelName;
        return name.Length > 0 || _Loader == null ? name : MapSources.FileName(_Loader.mapUrl);
    }

    static string Vector(Vector3 v)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:0.##} {1:0.##} {2:0.##})", v.x, v.y, v.z);
    }

    static readonly Type[] propKinds = {typeof(Glass), typeof(Door), typeof(Hostage)};

    // The props made under the level and the span of their view numbers.
    public static string PropsLine(Game game)
    {
        int first, last;
        int[] counts = CountProps(game, out first, out last);
        return string.Format("Match: props {0} glass, {1} doors, {2} hostages, views {3}", counts[0], counts[1], counts[2],
                             ViewSpan(first, last));
    }

    // The props of each kind, and the lowest and highest of their view numbers.
    static int[] CountProps(Game game, out int first, out int last)
    {
        first = int.MaxValue;
        last = int.MinValue;
        int[] counts = new int[propKinds.Length];
        for (int k = 0; k < propKinds.Length; ++k)
        {
            foreach (Object found in Object.FindObjectsOfType(propKinds[k]))
            {
                var prop = (Component)found;
                if (!ReferenceEquals(prop.transform.parent, game.level))
                    continue;
                ++counts[k];
                int id = ViewNumber(prop);
                first = Math.Min(first, id);
                last = Math.Max(last, id);
            }
        }
        return counts;
    }

    static string ViewSpan(int first, int last)
    {
        return first <= last ? first + "-" + last : "none";
    }

    // The number of the prop's view on the back end in use; 0 without one.
    static int ViewNumber(Component prop)
    {
        if (!vektu)
        {
            ParleyView view = ParleyView.Get(prop);
            return view == null ? 0 : view.viewID.ID;
        }
        NetworkView networkView = prop.GetComponent<NetworkView>();
        if (networkView == null)
            return 0;
        // The engine names an allocated identity "AllocatedID: <number>".
        string text = networkView.viewID.ToString();
        int number;
        int.TryParse(text.Substring(text.LastIndexOf(' ') + 1), NumberStyles.None, CultureInfo.InvariantCulture, out number);
        return number;
    }

    // The settings every player must agree on, and each record as this device sees it.
    public static void ReportStanding(Game game)
    {
        if (game == null)
            return;
        print(SettingsLine(game));
        print(RoundLine(game));
        foreach (PlayerView view in game.playerViews)
            if (view != null)
                print("Match: record \"" + view.playerName + "\" team " + view.team + " score " + view.score);
        foreach (string line in game.ScoreLines())
            print(line);
        foreach (Shared character in game.shareds)
            if (character != null && character.pv != null)
                character.LogCharacter(GameNames.Texts.CharacterState);
        print("Match: dropped " + RemoteCallRules.DropCount + " remote calls");
    }

    public static string SettingsLine(Game game)
    {
        return string.Format(CultureInfo.InvariantCulture, "Match: settings playerHealth {0}, tScore {1}, ctScore {2}, shootThroughWalls {3}",
                             game.playerHealth, game.tScore, game.ctScore, game.shootThroughWalls);
    }

    // The round as this device keeps it, and the characters of each team.
    public static string RoundLine(Game game)
    {
        return string.Format(CultureInfo.InvariantCulture,
                             "Match: round running {0}, wave {1}, results {2}, {3:0.0} s left, {4:0.0} s in, characters {5} {6}",
                             game.gameStarted, game.round, game.roundResults, game.roundTime, Time.time - game.roundStart,
                             game.CharacterCount(1), game.CharacterCount(2));
    }

    void End(int status)
    {
        ended = true;
        exit(status);
    }
}
