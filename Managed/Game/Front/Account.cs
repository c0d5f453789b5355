using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VektuEngine;
using Random = VektuEngine.Random;

// The player's web account: the service's address and start-up data, the map list, logging in
// and registering, profiles, the friends list and codes, and the chat tabs the chat client
// feeds. It lives with the loader and is disabled while its window is closed.
public partial class Account : Bs, IChatEvents
{
    const string SigningTextVariable = "VEKTU_WEB_SIGNING_TEXT";
    public const string ServiceVariable = "VEKTU_GAME_WEB_SERVICE";
    public const string MapListKey = "MapList";
    const string LocalMapPattern = "*.vmap";
    const string LocalMapPrefix = "file://";
    const int LoginDelayMs = 1000;
    const int MinAutoLoginPassword = 6;
    const string FriendsJoin = "|";

    public Irc irc;
    // Where the service's address comes from at start; the environment's base wins.
    public string siteDataUrl = "http://127.0.0.1/" + GameNames.Web.Site;
    public string siteUrl = "http://127.0.0.1/";
    public WWW loginRequest;
    public string channelInput = "";
    public string findInput = "";
    public string userFilter = "";
    public ScoreView shownProfile = new ScoreView();
    public ScoreView ownProfile = new ScoreView();
    public string codeInput = "";
    public GameObject playerPrefab;
    public WWW profileRequest;
    public ferk.Timer timer = new ferk.Timer();
    public string confirmInput = "";
    public string chatInput = "Say something";
    public Channel currentChannel;
    public List<Channel> channels = new List<Channel>();
    public bool siteLoaded;
    public float reportTime;
    public bool loggedIn;
    public Vector2 friendsScroll;
    public int page;
    public int skinTeam = 1;
    public bool codeButtonDown;
    public Vector2 profileFriendsScroll;
    public Vector2 infoScroll;
    public bool nickRegistered;
    public int selectedChannel;
    bool chatReaderSeenRunning;
    public float ircConnectTime = float.MaxValue;
    public bool reportClicks;
    public float rank;
    public string clan = "";
    // A deployment's setting, set in the game's data; the environment's wins. Never logged.
    [SerializeField]
    string signingText = "";
    // The portal's password derivation secret: a deployment's setting, never logged.
    [SerializeField]
    string portalSecret = "";

    public string SigningText
    {
        get
        {
            string configured = Environment.GetEnvironmentVariable(SigningTextVariable);
            return string.IsNullOrEmpty(configured) ? signingText : configured;
        }
    }

    // The service's base address from the environment, ending in '/', or null.
    public static string ServiceBase
    {
        get
        {
            string configured = Environment.GetEnvironmentVariable(ServiceVariable);
            if (string.IsNullOrEmpty(configured))
                return null;
            return configured.EndsWith("/", StringComparison.Ordinal) ? configured : configured + "/";
        }
    }

    public static string Email
    {
        get { return PlayerPrefs.GetString("Email", ""); }
        set { PlayerPrefs.SetString("Email", value ?? ""); }
    }

    public override void Awake()
    {
        base.Awake();
        if (EnableLogging)
            Debug.LogWarning("Account: awake");
        if (irc != null)
            irc.account = this;
        string configured = ServiceBase;
        string address = configured == null ? siteDataUrl : configured + GameNames.Web.Site;
        Download(address, OnSiteData);
        enabled = false;
    }

    void OnSiteData(string text)
    {
        string address;
        string refusal = FrontEndReplies.ReadAddress(text, out address);
        if (Refused("site data", refusal))
            return;
        siteUrl = address;
        OnMainSiteLoaded();
    }

    // One warning naming the request; the field the answer was for keeps its value.
    static bool Refused(string request, string refusal)
    {
        if (refusal == null)
            return false;
        Debug.LogWarning("Account: the " + request + " answer was refused: " + refusal);
        return true;
    }

    public void OnMainSiteLoaded()
    {
        Debug.Log("Account: site loaded from " + siteUrl);
        siteLoaded = true;
        Download(siteUrl + GameNames.Web.Channel, OnChannelCode);
        Download(siteUrl + GameNames.Web.MapList, OnMapList);
        Download(siteUrl + GameNames.Web.OwnAddress, OnOwnAddress);
        reportTime = Time.time;
        Download(siteUrl + GameNames.Web.Platform, answer => ReportLatency(), GameNames.Web.Fields.Platform,
            PlatformName, GameNames.Web.Fields.Ip, _Loader.myIp);
        if (_Loader.AutoLogin && _Loader.playerPassword.Length >= MinAutoLoginPassword)
            LoginAccount();
        Download(siteUrl + GameNames.Web.Scores, OnScoreBoards);
    }

    static string PlatformName
    {
        get { return Application.platform.ToString(); }
    }

    void OnChannelCode(string text)
    {
        string code;
        if (!Refused("channel code", FrontEndReplies.ReadChannelCode(text, out code)))
            _Loader.channelCode = code;
    }

    void OnMapList(string text)
    {
        if (LoadMaps(text) && _Loader.maps.Count > 3)
            PlayerPrefs.SetString(MapListKey, text);
    }

    void OnOwnAddress(string text)
    {
        string address;
        if (Refused("own address", FrontEndReplies.ReadOwnAddress(text, out address)) || address.Length == 0)
            return;
        if (_Loader.bannedAddresses != null && Array.IndexOf(_Loader.bannedAddresses, address) >= 0)
            _Loader.banned = true;
        if (_Loader.myIp.Length == 0)
            _Loader.myIp = address;
    }

    void ReportLatency()
    {
        Download(siteUrl + GameNames.Web.Latency, answer => { }, GameNames.Web.Fields.Time,
            (Time.time - reportTime).ToString(CultureInfo.InvariantCulture));
    }

    void OnScoreBoards(string text)
    {
        string[] boards;
        if (Refused("score list", FrontEndReplies.ReadScoreBoards(text, out boards)))
            return;
        _Loader.scoreBoards = boards;
        if (boards.Length > 0 && _LoaderGui != null)
            _LoaderGui.DownScoreBOard(0);
    }

    // Fills the loader's maps; false, with the maps left as they were, when the list is refused.
    public bool LoadMaps(string text)
    {
        var read = new List<MapStats>();
        if (Refused("map list", FrontEndReplies.ReadMapList(text ?? "", PlatformName, read)))
            return false;
        _Loader.maps.Clear();
        _Loader.maps.AddRange(read);
        if (HasLocalMaps(Application.platform))
            AddLocalMaps();
        return true;
    }

    static bool HasLocalMaps(RuntimePlatform platform)
    {
        return platform == RuntimePlatform.DesktopPlayer || platform == RuntimePlatform.PhonePlayer ||
               platform == RuntimePlatform.HandheldPlayer;
    }

    void AddLocalMaps()
    {
        string[] files;
        try
        {
            files = Directory.GetFiles(Directory.GetCurrentDirectory(), LocalMapPattern);
        }
        catch (Exception error)
        {
            Debug.LogWarning("Account: the local maps cannot be listed: " + error.Message);
            return;
        }
        Array.Sort(files, StringComparer.Ordinal);
        foreach (string file in files)
        {
            var map = new MapStats();
            map.mapName = LocalMapPrefix + file;
            map.local = true;
            _Loader.maps.Add(map);
        }
    }

    public void LoginAccount()
    {
        loginRequest = Download(siteUrl + GameNames.Web.Login, OnLoginAnswer, GameNames.Web.Fields.Name,
            _Loader.playerName, GameNames.Web.Fields.Password, _Loader.playerPassword, GameNames.Web.Fields.Platform,
            PlatformName);
    }

    void OnLoginAnswer(string text)
    {
        long number;
        if (FrontEndReplies.ReadLoginAnswer(text, out number) == null)
        {
            AcceptLogin(number);
            return;
        }
        string failure = FrontEndReplies.ReadLoginFailure(text);
        if (failure == null)
        {
            Debug.LogWarning("Account: the login answer was refused: over " + FrontEndReplies.MaxLoginAnswerLength +
                " characters or none");
            return;
        }
        Debug.Log("Account: login refused: " + failure);
        _Loader.ShowMessage(failure);
    }

    void AcceptLogin(long number)
    {
        _Loader.requestNumber = number;
        Debug.Log("Account: logged in as \"" + _Loader.playerName + "\"");
        OnLoggedIn();
    }

    public WWW Register()
    {
        return Download(siteUrl + GameNames.Web.Register, text =>
        {
            if (FrontEndReplies.CheckSize(text) == null)
                _Loader.ShowMessage(text);
        }, GameNames.Web.Fields.Name, _Loader.playerName, GameNames.Web.Fields.Password, _Loader.playerPassword);
    }

    public void LoginWithKong()
    {
        _Loader.playerName = _Loader.portalIdentity ?? "";
        string derived = Ext.CalculateMD5Hash(_Loader.playerName + portalSecret);
        _Loader.playerPassword = derived.Substring(0, Math.Min(15, derived.Length));
        loginRequest = Download(siteUrl + GameNames.Web.Register, answer =>
        {
            loginRequest = Download(siteUrl + GameNames.Web.Login, OnPortalLoginAnswer, GameNames.Web.Fields.Name,
                _Loader.playerName, GameNames.Web.Fields.Password, _Loader.playerPassword, GameNames.Web.Fields.Platform,
                PlatformName);
        }, GameNames.Web.Fields.Name, _Loader.playerName, GameNames.Web.Fields.Password, _Loader.playerPassword);
    }

    void OnPortalLoginAnswer(string text)
    {
        long number;
        if (FrontEndReplies.ReadLoginAnswer(text, out number) == null)
            AcceptLogin(number);
        else
            Debug.LogWarning("Account: the portal login failed");
    }

    public void OnLoggedIn()
    {
        loggedIn = true;
        if (_Loader.EnableIrcChat && irc != null)
        {
            irc.enabled = true;
            irc.Start2();
        }
        DownloadInfo(_Loader.playerName);
        findInput = _Loader.playerName;
        page = 0;
    }

    public void Logout()
    {
        loggedIn = false;
        if (irc != null)
            irc.Dispose();
    }

    public void DownloadInfo(string name)
    {
        profileRequest = Download2(GameNames.Web.Profile, OnProfile, GameNames.Web.Fields.Player, name ?? "");
        page = 1;
    }

    void OnProfile(string text)
    {
        ScoreView profile;
        if (Refused("profile", FrontEndReplies.ReadProfile(text, out profile)))
            return;
        shownProfile = profile;
        if (profile.name == _Loader.playerName)
        {
            ownProfile = profile;
            rank = profile.rank;
        }
        Debug.Log("Account: profile \"" + profile.name + "\" rank " + profile.rank.ToString(CultureInfo.InvariantCulture) +
            ", " + profile.friends.Count + " friends");
    }

    public void UpdateFriends()
    {
        Download2(GameNames.Web.Friends, text =>
        {
            if (!string.IsNullOrEmpty(text))
                Debug.LogWarning("Account: the friends update answered: " + Clip(text));
        }, GameNames.Web.Fields.Friends, string.Join(FriendsJoin, ownProfile.friends.ToArray()));
    }

    public void SendCode()
    {
        Download2(GameNames.Web.Code, text => DownloadInfo(_Loader.playerName), GameNames.Web.Fields.Code, codeInput);
    }

    static string Clip(string text)
    {
        return text.Length <= FrontEndReplies.MaxLoginAnswerLength ? text : text.Substring(0, FrontEndReplies.MaxLoginAnswerLength);
    }

    public bool userOnline(string name)
    {
        string nick = GameNames.Chat.NickPrefix + name;
        foreach (Channel channel in channels)
        {
            if (channel.users.Contains(nick))
                return true;
        }
        return false;
    }

    public static string Trim(string nick)
    {
        if (nick != null && nick.StartsWith(GameNames.Chat.NickPrefix, StringComparison.Ordinal))
            return nick.Substring(GameNames.Chat.NickPrefix.Length);
        return nick;
    }

    public void Update()
    {
        if (!loggedIn || lockCursor || Input.GetKeyDown(KeyCode.Escape))
            enabled = false;
        if (channels.Count > 0)
        {
            if (selectedChannel >= 0 && selectedChannel < channels.Count)
                channels[selectedChannel].unread = 0;
            timer.Update();
        }
    }

    // One chat tab.
    public class Channel
    {
        public List<string> users = new List<string>();
        public string name = "";
        public string text = "";
        public int unread;
    }

    // One downloaded profile.
    public class ScoreView
    {
        const string TeamTwoSkinKey = "SkinTeam2";
        const string TeamOneSkinKey = "SkinTeam1";

        public string name = "";
        public string info = "";
        public string extra = "";
        public List<string> friends = new List<string>();
        public float rank;

        public float sortRank
        {
            get { return rank == 0 ? 100 : rank; }
        }

        public int CT
        {
            get { return ReadSkin(TeamTwoSkinKey); }
            set { PlayerPrefs.SetInt(TeamTwoSkinKey, value); }
        }

        public int T
        {
            get { return ReadSkin(TeamOneSkinKey); }
            set { PlayerPrefs.SetInt(TeamOneSkinKey, value); }
        }

        // A skin never chosen is a new random one on every read.
        static int ReadSkin(string key)
        {
            return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetInt(key, 0) : Random.Range(0, 3);
        }
    }
}
