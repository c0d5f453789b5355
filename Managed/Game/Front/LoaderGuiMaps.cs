using System;
using System.Collections.Generic;
using VektuEngine;
using Random = VektuEngine.Random;

// The map page and the roads into a match: hosting with the chosen map, joining a room of the
// lobby, a typed address and offline play all wait until the map's level can be loaded, then
// open or enter the match; the back end's message that the player is in loads the level.
public partial class LoaderGui
{
    const int RealtimeRoomLimit = 16;
    const float LowPingLimitMs = 100;
    // What a downloaded map's level lacks besides its geometry.
    public const string MatchRootLevel = "MatchRoot";
    const string WindowTitleBetween = " - ";

    readonly List<string> shownLevels = new List<string>();
    readonly List<string> shownMaps = new List<string>();
    bool downloadFromCache;
    // A bundle download hands out no bytes; what it adds to the cache is its size.
    long cacheSpaceBeforeDownload;

    public void SelectMap()
    {
        Loader loader = _Loader;
        if (Button("Back"))
            page = offlineMode ? MenuPage.Main : MenuPage.Rooms;
        if (!offlineMode)
            MatchOptions(loader);
        else
        {
            loader.custom = true;
            loader.zombieMatch = false;
        }
        if (loader.avrgPing < LowPingLimitMs && realtime && !offlineMode)
            lowPingOnly = GUILayout.Toggle(lowPingOnly, "Low ping players only");
        loader.survival = GUILayout.Toggle(loader.survival, "Survival");
        loader.teamDeathMatch = GUILayout.Toggle(loader.teamDeathMatch, "Team deathmatch");
        if (!offlineMode)
            loader.zombieMatch = GUILayout.Toggle(loader.zombieMatch, "Zombie match");
        KeepModesConsistent(loader);
        GUILayout.BeginHorizontal();
        GUILayout.Label("Find map:", GUILayout.ExpandWidth(false));
        mapFilter = GUILayout.TextField(mapFilter ?? "", 30);
        GUILayout.EndHorizontal();
        if (Event.current == null || Event.current.type == EventType.Layout)
            TakeShownMaps(loader);
        foreach (string level in shownLevels)
            Map(level);
        GUILayout.Label("Downloadable maps", GUILayout.ExpandWidth(true));
        foreach (string map in shownMaps)
            Map(map);
    }

    // The page's levels and downloadable maps, taken at each layout event: a level that became
    // loadable, or a list refreshed, between the layout and the events after it gave them a
    // button the layout had not placed.
    void TakeShownMaps(Loader loader)
    {
        if (mapList == null || guiTimer.TimeElapsed(1000))
            mapList = MapSources.MapList(loader.maps, loader.onlineMaps, loader.mapSkip, loader.GetGameType());
        shownLevels.Clear();
        foreach (string level in loader.levels)
        {
            if (Application.CanStreamedLevelBeLoaded(level) && level.Contains(mapFilter))
                shownLevels.Add(level);
        }
        shownMaps.Clear();
        foreach (MapStats map in mapList)
        {
            if (MapSources.FileName(map.mapName).Contains(mapFilter))
                shownMaps.Add(map.mapName);
        }
    }

    void MatchOptions(Loader loader)
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label("Title:", GUILayout.ExpandWidth(false));
        loader.roomTitle = GUILayout.TextField((loader.roomTitle ?? "").Replace(WindowTitleBetween, " "), 20);
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal();
        GUILayout.Label("Players: " + (int)maxPlayers, GUILayout.ExpandWidth(false));
        maxPlayers = GUILayout.HorizontalSlider(maxPlayers, 1, RealtimeRoomLimit);
        GUILayout.EndHorizontal();
        if (!loader.survival)
            loader.matchSetting = Scroll("Match setting", loader.matchSetting, 1, 9, 1);
        privateRoom = GUILayout.Toggle(privateRoom, "Private");
        loader.custom = GUILayout.Toggle(loader.custom, "Custom");
    }

    // Survival is custom and never team deathmatch; a zombie match is both survival and teams.
    public static void KeepModesConsistent(Loader loader)
    {
        if (loader.survival)
        {
            loader.custom = true;
            loader.teamDeathMatch = false;
        }
        if (loader.zombieMatch)
        {
            loader.teamDeathMatch = true;
            loader.survival = true;
        }
    }

    public bool MapButton(string url)
    {
        Texture2D preview;
        if (_Loader.mapPreviews.TryGetValue(url, out preview) && preview != null)
            return Button(preview, GUILayout.ExpandWidth(true));
        return Button(MapSources.FileName(url), GUILayout.ExpandWidth(true));
    }

    public void Map(string url)
    {
        if (MapButton(url))
            ChooseMap(url);
    }

    // A chosen map hosts, or connects at once to the address typed in the filter.
    public void ChooseMap(string url)
    {
        Loader loader = _Loader;
        loader.mapUrl = url;
        if (!connectByAddress)
        {
            Host();
            return;
        }
        connectByAddress = false;
        loader.ShowMessage("Connecting to " + filter + " with " + loader.mapUrl);
        page = MenuPage.Rooms;
        Network.Connect(filter, loader.serverPort);
    }

    public string FindMap(string name)
    {
        Loader loader = _Loader;
        return MapSources.FindMap(name, loader.maps, loader.mapSkip, Application.CanStreamedLevelBeLoaded);
    }

    public bool isMapLoaded
    {
        get { return _Loader != null && Application.CanStreamedLevelBeLoaded(MapSources.FileName(_Loader.mapUrl)); }
    }

    // Bundles stay in the cache under version 0 and are not fetched again; the editor refetches.
    public void LoadMap()
    {
        Loader loader = _Loader;
        if (isMapLoaded || download != null)
            return;
        string refusal = MapSources.CheckDownload(loader.mapUrl, loader.maps);
        if (refusal != null)
        {
            Debug.LogWarning("Menu: map \"" + loader.mapUrl + "\" not downloaded: " + refusal);
            loader.ShowMessage("This map cannot be downloaded: " + refusal);
            return;
        }
        int version = isEditor ? 1 : 0;
        downloadFromCache = Caching.IsVersionCached(loader.mapUrl, version);
        cacheSpaceBeforeDownload = Caching.spaceOccupied;
        download = WWW.LoadFromCacheOrDownload(loader.mapUrl, version);
    }

    // A failed download, a file that is no bundle or a bundle without the map's level ends the
    // road in the message box; the queued action then never runs.
    void FinishDownload()
    {
        Loader loader = _Loader;
        WWW done = download;
        download = null;
        string name = MapSources.FileName(done.url);
        string refusal = !string.IsNullOrEmpty(done.error) ? done.error
                         : done.assetBundle == null ? "the file is no map bundle"
                         : !isMapLoaded ? "the bundle holds no level \"" + MapSources.FileName(loader.mapUrl) + "\""
                         : null;
        if (refusal != null)
        {
            Debug.LogWarning("Menu: map \"" + name + "\" refused: " + refusal);
            loader.ShowMessage("The map " + name + " cannot be played: " + refusal);
            done.Dispose();
        }
        else if (downloadFromCache)
            Debug.Log("Menu: map \"" + name + "\" from the cache");
        else
            Debug.Log("Menu: map \"" + name + "\" downloaded (" + (Caching.spaceOccupied - cacheSpaceBeforeDownload) + " bytes)");
    }

    public void Host()
    {
        Loader loader = _Loader;
        if (EnableLogging)
            Debug.LogWarning("Menu: host");
        page = MenuPage.Rooms;
        bool lowPing = realtime && lowPingOnly && loader.avrgPing < LowPingLimitMs;
        string flags = RoomName.Flags(privateRoom, Android, lowPing, loader.custom, loader.survival);
        float rank = loader.account != null ? loader.account.ownProfile.rank : 0;
        loader.roomName = RoomName.Compose(MapSources.FileName(loader.mapUrl), loader.version,
                                           RoomName.Title(loader.roomTitle, loader.channelCode), flags, rank,
                                           loader.GetGameType(), Random.Range(10, 99));
        loader.ShowMessage("Starting the match");
        LoadMap();
        string name = loader.roomName;
        QueueRoad(() => OpenMatch(name));
    }

    // The road waits on the loader's timer, which closing the message box clears, so a cancelled
    // road never opens or joins the match later. It waits for the menu to have taken the
    // download's end too: the bundle's level can be loadable in the frame the download ends,
    // before the menu's own update, and the match's level would then take the menu away first.
    void QueueRoad(Action action)
    {
        _Loader.timer.AddMethod(() => download == null && isMapLoaded, action);
    }

    void OpenMatch(string name)
    {
        if (EnableLogging)
            print(name);
        Debug.Log("Menu: hosting \"" + name + "\" on " + (offlineMode ? "offline" : realtime ? "realtime" : "engine"));
        if (realtime)
        {
            ParleyNetwork.CreateRoom(name, true, true, (byte)Mathf.Clamp((int)maxPlayers, 0, RealtimeRoomLimit));
            return;
        }
        Network.InitializeServer(Math.Max(0, (int)maxPlayers - 1), _Loader.serverPort, true);
        MasterServer.RegisterHost(GameTypeName, name);
    }

    public void JoinGame(Room room)
    {
        Loader loader = _Loader;
        if (room == null || loader == null)
            return;
        string[] fields = (room.name ?? "").Split(RoomName.Separator);
        if (CantJoin(fields) || room.playerCount >= room.maxPlayers)
            return;
        if (EnableLogging)
            print("Menu: join " + room.name);
        loader.mapUrl = FindMap(fields[RoomName.MapField]) ?? fields[RoomName.MapField];
        LoadMap();
        loader.ShowMessage("Joining the match");
        QueueRoad(() => EnterRoom(room));
    }

    void EnterRoom(Room room)
    {
        Loader loader = _Loader;
        loader.roomName = room.name + Random.Range(10, 99);
        Debug.Log("Menu: joining \"" + room.name + "\"");
        if (realtime)
            ParleyNetwork.JoinRoom(room.name);
        else if (room.hostData != null)
            Network.Connect(room.hostData);
    }

    public void LoadLevel()
    {
        Application.LoadLevel(PrepareLevelLoad());
    }

    // No remote call or instantiation may reach the scripts before the match's level exists; the
    // match controller starts both queues again when it wakes there.
    public string PrepareLevelLoad()
    {
        Loader loader = _Loader;
        string level = MapSources.FileName(loader.mapUrl);
        loader.mapsPlayed = MapSources.AddPlayed(loader.mapsPlayed, level);
        // The menu made the connection; the match must not open another.
        loader.netStarted = true;
        ParleyNetwork.isMessageQueueRunning = false;
        Network.isMessageQueueRunning = false;
        if (level != loader.mapUrl)
            loader.timer.AddMethod(() => Application.LoadLevelAdditive(MatchRootLevel));
        Debug.Log("Menu: loading \"" + level + "\" (" + loader.GetGameType() + ")");
        return level;
    }

    void OnJoinedRoom()
    {
        LoadLevel();
    }

    // Offline, creating the room enters it without a join message.
    void OnCreatedRoom()
    {
        if (ParleyNetwork.offlineMode)
            LoadLevel();
    }

    void OnServerInitialized()
    {
        LoadLevel();
    }

    void OnConnectedToServer()
    {
        LoadLevel();
    }
}
