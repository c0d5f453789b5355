using System;
using VektuEngine;
using Object = VektuEngine.Object;

// The start of the match: the connection, the physics step, the layer collisions, the spawn
// points, whether bots can walk between the spawns, and the map-play report.
public partial class Game
{
    public const int MatchPort = 53000;
    const int MaxPlayers = 10;
    const int ServerConnections = 2;
    const float TouchFixedStep = 0.04f;
    const float FixedStep = 0.02f;
    const float TouchFrameStep = 0.01f;
    const int ReportDelayMs = 300000;
    const int SurvivalSendRate = 5;
    static readonly int[] HintDelaysMs = {5000, 10000, 15000, 20000};

    // The room every device of the same version meets in.
    public string RoomName
    {
        get { return GameNames.Texts.RoomPrefix + version; }
    }

    void Start()
    {
        if (level == null || _Loader == null)
            return;
        _Loader.exceptionCount = 0;
        if (!_Loader.netStarted)
            OpenConnection();
        if (EnableLogging)
            print(GameNames.Texts.GameStart);
        if (Android)
            InvokeRepeating(FixedUpdate2, TouchFrameStep);
        Time.fixedDeltaTime = Android ? TouchFixedStep : FixedStep;
        if (_GameGui != null)
            _GameGui.enabled = true;
        lastActivity = Time.time;
        SetLayerCollisions();
        startTime = Time.time;
        if (!vektu && offlineMode && ParleyNetwork.room == null)
            ParleyNetwork.CreateRoom(RoomName, false, true, MaxPlayers);
        // A host through the menu entered its room while the menu was up, so its room-entered
        // message never reached the match.
        if (vektu ? _Loader.netStarted : ParleyNetwork.room != null || offlineMode)
            OnConnected();
        if (!Android)
            ScheduleHints();
        FillSpawns();
        if (Android)
            SwitchOffPointLights();
        navOk = FindSpawnPath();
        foreach (GameObject hidden in GameObject.FindGameObjectsWithTag(GameNames.Tags.HiddenInMatch))
            hidden.SetActiveRecursively(false);
        if (isEditor)
            foreach (GameObject editorOnly in GameObject.FindGameObjectsWithTag(GameNames.Tags.EditorOnly))
                editorOnly.active = false;
        if (vektu && Survival && Network.isServer)
            Network.sendRate = SurvivalSendRate;
        if (_Loader.menu != null)
            _Loader.menu.enabled = false;
        ScheduleMapPlayReport();
    }

    // Hosting first; when the port is taken the device joins the host that holds it.
    void OpenConnection()
    {
        if (vektu)
        {
            int port = _Loader.serverPort;
            NetworkConnectionError hosted = Network.InitializeServer(ServerConnections, port, false);
            if (hosted == NetworkConnectionError.NoError)
                return;
            if (EnableLogging)
                print(string.Format(GameNames.Texts.JoiningHost, port, hosted, _Loader.serverHost));
            Network.Connect(_Loader.serverHost, port);
        }
        else if (_Loader.offlinePlay)
            offlineMode = true;
        else
            ParleyNetwork.ConnectUsingSettings();
    }

    // The first collides with nothing, the second with the third only, the fourth with the third
    // and fifth, the sixth with the third, itself and the fifth.
    static void SetLayerCollisions()
    {
        GameNames.Layers.Layer[] set = GameNames.Layers.CollisionSet;
        IgnoreAll(set[0].name, new string[0]);
        IgnoreAll(set[1].name, new[] {set[2].name});
        IgnoreAll(set[3].name, new[] {set[2].name, set[4].name});
        IgnoreAll(set[5].name, new[] {set[2].name, set[5].name, set[4].name});
    }

    void ScheduleHints()
    {
        int count = Survival ? HintDelaysMs.Length : HintDelaysMs.Length - 1;
        for (int i = 0; i < count; ++i)
        {
            string hint = GameNames.Texts.Hints[i];
            timer.AddMethod(HintDelaysMs[i], () => ShowHint(hint));
        }
    }

    static void ShowHint(string hint)
    {
        if (_Hud != null)
            _Hud.CenterText(hint);
    }

    void FillSpawns()
    {
        tSpawns = GameObject.FindGameObjectsWithTag(GameNames.Tags.Team1Spawn);
        ctSpawns = GameObject.FindGameObjectsWithTag(GameNames.Tags.Team2Spawn);
        botPoints = GameObject.FindGameObjectsWithTag(GameNames.Tags.BotPoint);
        foreach (GameObject[] points in new[] {tSpawns, ctSpawns, botPoints})
        {
            foreach (GameObject point in points)
            {
                try
                {
                    point.transform.parent = level;
                }
                catch (Exception exception)
                {
                    Debug.LogError(exception);
                }
            }
        }
        foreach (GameObject[] points in new[] {botPoints, tSpawns, ctSpawns})
            foreach (GameObject point in points)
                point.SetActiveRecursively(false);
    }

    static void SwitchOffPointLights()
    {
        foreach (Object found in Object.FindObjectsOfTypeIncludingAssets(typeof(Light)))
        {
            Light light = (Light)found;
            if (light.type != LightType.Directional)
                light.gameObject.active = false;
        }
    }

    // The spawn point of each team for the round, chosen at the round's start.
    public Transform TSpawn
    {
        get { return SpawnAt(tSpawns, tSpawnIndex); }
    }

    public Transform CTSpawn
    {
        get { return SpawnAt(ctSpawns, ctSpawnIndex); }
    }

    static Transform SpawnAt(GameObject[] spawns, int index)
    {
        return spawns.Length == 0 ? null : spawns[Mathf.Abs(index) % spawns.Length].transform;
    }

    bool FindSpawnPath()
    {
        Transform from = CTSpawn;
        Transform to = TSpawn;
        if (from == null || to == null)
            return false;
        return NavMesh.CalculatePath(from.position, to.position, 1, new NavMeshPath());
    }

    // The game type is the one of the start; the report goes five minutes later.
    void ScheduleMapPlayReport()
    {
        GameType type = _Loader.GetGameType();
        string map = _Loader.mapPath ?? "";
        timer.AddMethod(ReportDelayMs, () => SendMapPlayReport(map, type));
    }

    static void SendMapPlayReport(string map, GameType type)
    {
        if (_Loader == null || _Loader.account == null)
            return;
        Download(_Loader.account.siteUrl + GameNames.Web.MapPlayed, answer => { },
                 GameNames.Web.MapPlayFields.Map, map,
                 GameNames.Web.MapPlayFields.TeamDeathMatch, Flag(type == GameType.TeamDeathMatch),
                 GameNames.Web.MapPlayFields.Bomb, Flag(type == GameType.Normal),
                 GameNames.Web.MapPlayFields.Zombies, Flag(type == GameType.Survival || type == GameType.ZombieMatch),
                 GameNames.Web.MapPlayFields.Offline, Flag(type == GameType.Offline));
    }

    static int Flag(bool on)
    {
        return on ? 1 : 0;
    }
}
