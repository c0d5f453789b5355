using System.Collections.Generic;
using VektuEngine;

// The lobby's pages: the room list of the back end in use, filtered and ordered, quick join, the
// filter presets and the search page.
public partial class LoaderGui
{
    const int RefreshPeriodMs = 7000;
    const float TableWidth = 685;
    const float FilterFieldWidth = 120;
    const string TableStyle = "lobbytable";
    const string TableHeader = "Map          Title                  Type            Players  Rank   Flags";
    const string PlayersBetween = " / ";
    const int MaxExternalAddressLength = 17;
    const string SecondPresetFilter = "zombie";

    static readonly string TableFormat = CreateTable(TableHeader);

    bool realtime
    {
        get { return _Loader == null || !_Loader.vektuNetwork; }
    }

    Room[] BackEndRooms()
    {
        return realtime ? ParleyNetwork.GetRoomList() : VektuRooms();
    }

    public Room[] VektuRooms()
    {
        HostData[] hosts = MasterServer.PollHostList();
        if (EnableLogging)
            Debug.LogWarning("Lobby: the master server lists " + (hosts == null ? 0 : hosts.Length) + " hosts");
        return LobbyRooms.FromHosts(hosts);
    }

    RoomFilter CurrentFilter()
    {
        Loader loader = _Loader;
        return new RoomFilter
        {
            filter = filter ?? "", kickedMaps = loader.kickedMaps, version = loader.version ?? "", touch = Android,
            editor = isEditor, moderator = loader.moderator, realtime = realtime, avrgPing = loader.avrgPing,
            findMap = FindMap,
        };
    }

    public IEnumerable<Room> GetRooms()
    {
        return LobbyRooms.GetRooms(rooms, CurrentFilter());
    }

    public bool CantJoin(string[] fields)
    {
        return _Loader != null && LobbyRooms.CantJoin(fields, CurrentFilter());
    }

    // An empty answer keeps what is on show; hostile names are left out with one warning.
    public void RefreshRooms()
    {
        if (_Loader == null)
            return;
        Room[] list = BackEndRooms();
        if (list.Length == 0)
            return;
        rooms = list;
        RoomFilter current = CurrentFilter();
        Room[] shown = LobbyRooms.Order(LobbyRooms.GetRooms(rooms, current), _Loader.mapsPlayed);
        if (current.refused > 0)
            Debug.LogWarning("Lobby: " + current.refused + " rooms left out, the first " + current.firstRefusal);
        bool changed = !SameRooms(shown, shownRooms);
        shownRooms = shown;
        if (changed)
            Debug.Log("Lobby: " + rooms.Length + " rooms, " + shownRooms.Length + " shown");
    }

    static bool SameRooms(Room[] a, Room[] b)
    {
        if (a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; ++i)
        {
            if (a[i].name != b[i].name || a[i].playerCount != b[i].playerCount)
                return false;
        }
        return true;
    }

    public void QuickJoin()
    {
        filter = "";
        RefreshRooms();
        Loader loader = _Loader;
        float ownRank = loader.account != null ? loader.account.ownProfile.sortRank : 100;
        Room room = LobbyRooms.QuickJoin(shownRooms, ownRank);
        if (room == null)
            return;
        Debug.LogWarning("Lobby: quick join " + room.name);
        Debug.LogWarning("Lobby: maps played " + loader.mapsPlayed);
        JoinGame(room);
    }

    public void SelectHost()
    {
        Loader loader = _Loader;
        if (Button("Back"))
        {
            shownRooms = new Room[0];
            page = MenuPage.Servers;
            ParleyNetwork.Disconnect();
        }
        GUILayout.Label("Rooms: " + rooms.Length + "   your ping: " + (int)loader.avrgPing + "   now: " +
                            ParleyNetwork.GetPing(), GUILayout.ExpandWidth(true));
        if (!Android)
            loader.EnableHighQuality = GUILayout.Toggle(loader.EnableHighQuality, "High quality");
        float ownRank = loader.account != null ? loader.account.ownProfile.rank : 0;
        GUILayout.BeginHorizontal();
        if (Button("Quick join"))
            QuickJoin();
        if (Button("Create game"))
            page = MenuPage.Maps;
        GUILayout.Label("Your rank: " + ownRank);
        GUILayout.EndHorizontal();
        FilterPresets(loader);
        GUILayout.BeginHorizontal();
        // Stretched over the table's width the field would push both buttons off a phone's
        // screen.
        filter = GUILayout.TextField(filter ?? "", GUILayout.MinWidth(FilterFieldWidth), GUILayout.ExpandWidth(false));
        if (Button("Refresh", GUILayout.ExpandWidth(false)) || guiTimer.TimeElapsed(RefreshPeriodMs))
            RefreshRooms();
        if (!realtime && Button("Connect to address", GUILayout.ExpandWidth(false)) && !string.IsNullOrEmpty(filter))
        {
            connectByAddress = true;
            page = MenuPage.Maps;
        }
        GUILayout.EndHorizontal();
        if (!realtime)
            AddressLabels();
        RoomTable();
    }

    void FilterPresets(Loader loader)
    {
        GUILayout.BeginHorizontal();
        GUILayout.Label("Show:");
        if (Button("Touch"))
            filter = TouchFilter;
        if (Button("Yard"))
            filter = "Yard";
        if (Button("Depot"))
            filter = "Depot";
        if (Button("Survival"))
            filter = SecondPresetFilter;
        if (Button("Friends"))
            filter = RoomName.TitleOpen.Trim() + loader.channelCode + RoomName.TitleClose;
        if (Button("All"))
            filter = "";
        if (Button("Search"))
        {
            filter = "";
            page = MenuPage.Search;
        }
        GUILayout.EndHorizontal();
    }

    static void AddressLabels()
    {
        string external = Network.player.externalIP ?? "";
        GUILayout.Label("Your address: " + Network.player.ipAddress + " (external " +
                        (external.Length < MaxExternalAddressLength ? external : "") + ")");
        GUILayout.Label("Others type your address to connect.");
    }

    void RoomTable()
    {
        GUIStyle style = GUI.skin != null ? GUI.skin.FindStyle(TableStyle) : null;
        if (style != null)
            GUILayout.Label(TableHeader, style, GUILayout.Width(TableWidth));
        else
            GUILayout.Label(TableHeader, GUILayout.Width(TableWidth));
        if (rooms.Length == 0)
        {
            GUILayout.Label("No rooms yet.");
            return;
        }
        foreach (Room room in shownRooms)
        {
            string[] fields = (room.name ?? "").Split(RoomName.Separator);
            if (fields.Length <= RoomName.GameTypeField)
                continue;
            string text = string.Format(TableFormat, fields[RoomName.MapField], fields[RoomName.TitleField],
                                        fields[RoomName.GameTypeField], room.playerCount + PlayersBetween + room.maxPlayers,
                                        fields[RoomName.RankField], fields[RoomName.FlagsField]);
            bool pressed = style != null ? Button(text, style, GUILayout.Width(TableWidth))
                                         : Button(text, GUILayout.Width(TableWidth));
            if (pressed)
                JoinGame(room);
        }
    }

    void SearchPage()
    {
        if (Button("Back"))
            page = MenuPage.Rooms;
        filter = GUILayout.TextField(filter ?? "");
        foreach (Room room in LobbyRooms.Matching(BackEndRooms(), filter))
            GUILayout.Box(room.playerCount + PlayersBetween + room.maxPlayers + " | " + room.name);
    }
}
