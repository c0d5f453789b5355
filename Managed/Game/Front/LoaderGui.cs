using System;
using System.Collections.Generic;
using System.Globalization;
using VektuEngine;
using Random = VektuEngine.Random;

// The menu scene's window: the main menu, the server selection, the options, the information
// text and the score boards, with the lobby and the map page beside them. At start it asks the
// web service for what the front end shows; what must outlive the scene is kept by the loader.
public partial class LoaderGui : Bs
{
    const string DateFormat = "yyyy-MM-dd HH:mm:ss";
    const string AnnouncementKeyPrefix = "Announcement:";
    const string OfflineServerName = "Offline";
    const string EngineServerName = "Direct";
    const string GameTypeName = "VektuStrike";
    const string AppVersion = "1.0";
    const double UpdateNoticeDays = 30;
    // A touch player sees the touch devices' rooms first.
    const string TouchFilter = RoomName.MobileMark;
    const string ScoreBoardStyle = "scoreboard";

    public ferk.Timer timer = new ferk.Timer();
    public ferk.Timer guiTimer = new ferk.Timer();
    public GUIText statusText;
    public GameObject backgroundA;
    public GameObject backgroundB;
    public Room[] rooms = new Room[0];
    public string shownFilter = "";
    public Room[] shownRooms = new Room[0];
    public string filter = "";
    public string mapFilter = "";
    public MapStats[] mapList;
    public WWW download;
    public MenuPage page = MenuPage.Main;
    public Vector2 scroll;
    public bool lowPingOnly = true;
    public bool connectByAddress;
    public bool privateRoom;
    // The realtime servers' port.
    public int parleyPort = 5055;
    // Where the start-up texts are asked for; the environment's service base wins.
    public string menuUrl = "http://127.0.0.1/" + GameNames.Web.Menu;
    // The page last logged, so that each change is logged once.
    MenuPage? loggedPage;
    // The realtime connection this page started, which it must not close before the lobby.
    bool connectingToParley;
    // Whether the server page lists the servers, decided at each layout event.
    bool serversListed;

    public float maxPlayers
    {
        get { return PlayerPrefs.GetFloat("MaxPlayers", 16); }
        set { PlayerPrefs.SetFloat("MaxPlayers", value); }
    }

    public override void Awake()
    {
        _LoaderGui = this;
        base.Awake();
        if (backgroundA != null)
            backgroundA.active = false;
        if (backgroundB != null)
            backgroundB.active = false;
        GameObject shown = Random.value <= 0.3f ? backgroundB : backgroundA;
        if (shown != null)
            shown.active = true;
    }

    public void Start()
    {
        if (lockCursor)
            lockCursor = false;
        if (EnableLogging)
            Debug.Log("Menu: start");
        Loader loader = _Loader;
        if (loader == null)
        {
            Debug.LogWarning("Menu: no loader; the menu asks for nothing");
            return;
        }
        bool back = loader.cameThroughLobby;
        if (back)
        {
            page = offlineMode ? MenuPage.Main : MenuPage.Rooms;
            timer.AddMethod(2000, RefreshRooms);
        }
        PointServicesByEnvironment(environment);
        SendStartupRequests(!back);
        if (!back)
            StartOfflineByEnvironment();
        if (!back && loader.account != null)
            loader.account.LoadMaps(PlayerPrefs.GetString(Account.MapListKey, ""));
        if (loader.account != null && loader.account.loggedIn)
            loader.account.DownloadInfo(loader.playerName);
        loader.cameThroughLobby = true;
        if (Android)
            filter = TouchFilter;
    }

    public void Update()
    {
        if (filter != shownFilter)
        {
            RefreshRooms();
            shownFilter = filter;
        }
        UpdateDownload();
        if (statusText != null && _Loader != null && _Loader.account != null)
            statusText.text = _Loader.account.ownProfile.info;
        timer.Update();
    }

    void UpdateDownload()
    {
        if (download == null || _Loader == null)
            return;
        if (!download.isDone)
        {
            _Loader.ShowMessage("Downloading " + (int)(download.progress * 100) + "% of " + download.url);
            return;
        }
        FinishDownload();
    }

    public void OnGUI()
    {
        Loader loader = _Loader;
        if (loader == null)
            return;
        if ((loader.account != null && loader.account.enabled) || (loader.popup != null && loader.popup.enabled))
            return;
        LogPage();
        GUI.skin = loader.GetSkin();
        Vector2 size = WindowSize(page);
        DrawWindow(size, loader.title + " " + version + " - " + loader.buildDate, Window, WindowEnum.Menu);
        guiTimer.Update();
    }

    void LogPage()
    {
        if (loggedPage == page)
            return;
        loggedPage = page;
        Debug.Log("Menu: page " + page);
    }

    public static Vector2 WindowSize(MenuPage page)
    {
        switch (page)
        {
            case MenuPage.Main:
                return new Vector2(400, 400);
            case MenuPage.Maps:
                return new Vector2(600, 1000);
            case MenuPage.Rooms:
                return new Vector2(750, 1000);
            case MenuPage.ScoreBoards:
                return new Vector2(800, 1000);
            default:
                return new Vector2(500, 600);
        }
    }

    public void Window(int id)
    {
        scroll = GUILayout.BeginScrollView(scroll);
        switch (page)
        {
            case MenuPage.Servers:
                SelectServer();
                break;
            case MenuPage.Options:
                BackButton();
                _Loader.Settings();
                break;
            case MenuPage.Maps:
                SelectMap();
                break;
            case MenuPage.Rooms:
                SelectHost();
                break;
            case MenuPage.Main:
                PreSelect();
                break;
            case MenuPage.Info:
                BackButton();
                GUILayout.TextArea(_Loader.infoText ?? "", GUILayout.ExpandHeight(true));
                break;
            case MenuPage.Search:
                SearchPage();
                break;
            case MenuPage.ScoreBoards:
                BackButton();
                ScoreBoard();
                break;
        }
        GUILayout.EndScrollView();
    }

    void BackButton()
    {
        if (Button("Back"))
            page = MenuPage.Main;
    }

    public void PreSelect()
    {
        Loader loader = _Loader;
        if (Button("Play offline", GUILayout.ExpandWidth(true)))
            PlayOffline();
        if (Button("Servers", GUILayout.ExpandWidth(true)))
            page = MenuPage.Servers;
        GUILayout.Space(20);
        if (Button("Score boards", GUILayout.ExpandWidth(true)))
            page = MenuPage.ScoreBoards;
        if (Button("Information", GUILayout.ExpandWidth(true)))
            page = MenuPage.Info;
        if (Button("Options", GUILayout.ExpandWidth(true)))
            page = MenuPage.Options;
        if (!Android || isEditor)
            DrawLinks(loader.links);
        if ((Android || isEditor) && Button("Quit", GUILayout.ExpandWidth(true)))
            Application.Quit();
        GUILayout.Label(loader.news ?? "", GUILayout.ExpandWidth(true));
    }

    public void PlayOffline()
    {
        ParleyNetwork.Disconnect();
        _Loader.vektuNetwork = false;
        offlineMode = true;
        _Loader.serverName = OfflineServerName;
        page = MenuPage.Maps;
    }

    void DrawLinks(string[] links)
    {
        if (links == null)
            return;
        for (int i = 0; i + 1 < links.Length; i += 2)
        {
            if (Button(links[i], GUILayout.ExpandWidth(true)))
                OpenLink(links[i + 1]);
        }
    }

    static void OpenLink(string text)
    {
        string address;
        string refusal = FrontEndReplies.ReadAddress(text, out address);
        if (refusal != null)
            Debug.LogWarning("Menu: the link was not opened: " + refusal);
        else
            Application.OpenURL(address);
    }

    public void ScoreBoard()
    {
        Loader loader = _Loader;
        GUILayout.BeginHorizontal();
        string[] boards = loader.scoreBoards ?? new string[0];
        for (int i = 0; i < boards.Length; ++i)
        {
            if (GUILayout.Button(boards[i]))
                DownScoreBOard(i);
        }
        GUILayout.EndHorizontal();
        GUIStyle style = GUI.skin != null ? GUI.skin.FindStyle(ScoreBoardStyle) : null;
        if (style != null)
            GUILayout.Label(loader.scoreBoardText ?? "", style);
        else
            GUILayout.Label(loader.scoreBoardText ?? "");
    }

    // One score board page of the account's service.
    public void DownScoreBOard(int index)
    {
        Loader loader = _Loader;
        if (loader == null || loader.account == null || loader.scoreBoards == null || index < 0 ||
            index >= loader.scoreBoards.Length)
            return;
        Download(loader.account.siteUrl + GameNames.Web.ScoreBoard, text =>
        {
            if (FrontEndReplies.CheckSize(text) == null)
                loader.scoreBoardText = text;
        }, GameNames.Web.Fields.Board, loader.scoreBoards[index]);
    }

    public void SelectServer()
    {
        Loader loader = _Loader;
        BackButton();
        if (ShowsUpdateNotice(loader, DateTime.Now))
        {
            GUILayout.Label("A newer version is out; please update the game to play online.");
            return;
        }
        if (loader.account != null)
            loader.account.UpdateLogin();
        // The name field takes the on-screen keyboard's text while it repaints, so a name typed
        // or cleared there changes only at the next layout what the page draws below it.
        if (Event.current == null || Event.current.type == EventType.Layout)
            serversListed = !string.IsNullOrEmpty(loader.playerName);
        if (!serversListed)
            return;
        GUILayout.Label("Servers");
        List<string> servers = loader.servers;
        for (int i = 0; i + 1 < servers.Count; i += 2)
        {
            if (Button(servers[i], GUILayout.ExpandWidth(true)))
            {
                loader.serverName = servers[i];
                ConnectToParley(i);
            }
        }
        GUILayout.Space(20);
        if (Button("Local network", GUILayout.ExpandWidth(true)))
            UseEngineNetworking();
        LeaveForeignConnection();
    }

    void UseEngineNetworking()
    {
        Loader loader = _Loader;
        ParleyNetwork.Disconnect();
        MasterServer.RequestHostList(GameTypeName);
        timer.AddMethod(1000, RefreshRooms);
        loader.vektuNetwork = true;
        offlineMode = false;
        loader.serverName = EngineServerName;
        page = MenuPage.Rooms;
    }

    // Banned, outdated by both dates, or a version the service lists as outdated.
    public static bool ShowsUpdateNotice(Loader loader, DateTime now)
    {
        if (loader.banned)
            return true;
        TimeSpan limit = TimeSpan.FromDays(UpdateNoticeDays);
        if (now - ParseDate(loader.buildDate) > limit && now - ParseDate(loader.updatedTime) > limit)
            return true;
        string ignored = loader.ignoredVersions ?? "";
        return loader.version.Length > 0 && ignored.Contains(loader.version);
    }

    // The server page stays unconnected, but a connection it started is left to reach the lobby.
    internal void LeaveForeignConnection()
    {
        if (ParleyNetwork.connectionState == ConnectionState.Connected && !connectingToParley)
            ParleyNetwork.Disconnect();
    }

    public void ConnectToParley(int index)
    {
        Loader loader = _Loader;
        if (index < 0 || index + 1 >= loader.servers.Count)
            return;
        string host;
        int port;
        if (!ServerAddress.TryParse(loader.servers[index + 1], parleyPort, out host, out port))
        {
            Debug.LogWarning("Menu: the server address \"" + loader.servers[index + 1] + "\" is no host or host:port");
            return;
        }
        loader.vektuNetwork = false;
        offlineMode = false;
        connectingToParley = true;
        guiTimer.AddMethod(() => ParleyNetwork.connectionState == ConnectionState.Disconnected,
            () => ParleyNetwork.Connect(host, port, AppVersion));
        ParleyNetwork.Disconnect();
    }

    public static string DateToStr()
    {
        return DateTime.Now.ToString(DateFormat, CultureInfo.InvariantCulture);
    }

    public static DateTime ParseDate(string text)
    {
        DateTime date;
        if (string.IsNullOrEmpty(text) ||
            !DateTime.TryParse(text, CultureInfo.InvariantCulture, DateTimeStyles.None, out date))
            return DateTime.MinValue;
        return date;
    }

    void OnJoinedLobby()
    {
        connectingToParley = false;
        shownRooms = new Room[0];
        page = MenuPage.Rooms;
        timer.AddMethod(500, RefreshRooms);
    }

    void OnDisconnectedFromParley()
    {
        connectingToParley = false;
        if (_Loader != null && _Loader.vektuNetwork)
            return;
        rooms = new Room[0];
        shownRooms = new Room[0];
        page = MenuPage.Servers;
    }

    void OnLeftRoom()
    {
        if (ParleyNetwork.connectionState != ConnectionState.Connected)
            page = MenuPage.Servers;
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        page = MenuPage.Rooms;
    }

    void OnFailedToConnectToMasterServer(NetworkConnectionError error)
    {
        if (EnableLogging)
            Debug.Log("Menu: the master server is unreachable: " + error);
    }

    void OnConnectedToParley()
    {
        if (EnableLogging)
            Debug.Log("Menu: connected to the realtime server");
    }

    void OnFailedToConnectToParley()
    {
        connectingToParley = false;
        if (EnableLogging)
            Debug.Log("Menu: the realtime connection failed");
    }

    void OnParleyCreateRoomFailed()
    {
        if (EnableLogging)
            Debug.Log("Menu: the room was not created");
    }
}
