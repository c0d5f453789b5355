using System.Collections.Generic;
using VektuEngine;

// The persistent settings and bootstrap object every game script reaches through Bs._Loader: the
// settings, the mode flags of the next match, the scene objects the whole game shares, what the
// menu downloads, and the log counters with the statistics overlay. One lives from the first scene
// to the end of the process; a copy a reloaded first scene brings removes itself at once.
public partial class Loader : Bs
{
    public new string version = "";
    public string mapUrl;
    public GUISkin skin;
    public GUISkin touchSkin;
    public Account account;
    public GUIText statsText;
    public string lastError = "";
    public ferk.Timer timer = new ferk.Timer();
    // Polls map previews and the web requests in flight; the game never clears it.
    public ferk.Timer previewTimer = new ferk.Timer();
    public List<MapStats> maps = new List<MapStats>();
    public Texture2D[] rankIcons = new Texture2D[0];
    public string[] levels = new string[0];
    public List<string> kickedMaps = new List<string>();
    public AudioClip clickSound;
    public string channelCode = "vk";
    public string buildDate = "";
    // The full name of the room this device is in.
    public string roomName;
    public string serverName;
    public string[] scoreBoards;
    public string scoreBoardText = "";
    public string news;
    public string[] music;
    public string infoText;
    public List<string> servers = new List<string> { ServerSettings.DefaultServerAddress };
    public string title = "Vektu Strike";
    public string[] bannedAddresses;
    public string[] links;
    public string moderatorCode;
    public string roomTitle = "";
    public Dictionary<string, Texture2D> mapPreviews = new Dictionary<string, Texture2D>();
    public string portalIdentity;
    public Popup popup;
    public LoaderGui menu;
    public List<MyLog> logs = new List<MyLog>();
    public GUIText messagesText;
    public string[] materialMaps;
    public bool lowEndAssets;
    public bool announcer = true;
    // The round's sounds, the head-shot sound among them.
    public bool roundSoundsOn = true;
    public bool sound = true;
    public bool android = true;
    public bool vektuNetwork;
    public bool startOffline;
    public bool extraSkins;
    public bool custom;
    public float lastSpawnTime = float.MinValue;
    public bool zombieMatch;
    public int errorCount;
    public int exceptionCount;
    public int otherLogCount;
    public bool touchSkinEnabled = true;
    public int fps;
    public bool banned;
    public bool startedInLevel;
    public bool cameThroughLobby;
    public bool survival;
    public bool zombieMode;
    public bool hideWeapon;
    public long requestNumber;
    public bool teamDeathMatch;
    public int mapSkip;
    public KeyCode actionKey;
    public float matchSetting = 4;
    public bool moderator;
    public bool capturingKey;
    public bool onlineMaps = true;
    public bool choosingResolution;
    public bool spawnAtMarker;
    // The round length in minutes, kept across matches.
    public float roundMinutes = 4;
    public bool devMode;
    // The characters use the other skin set; the code that switches it is the deployment's.
    public bool altSkins;
    // The other sound sets of shots, footsteps and ricochets.
    public bool altSounds;
    public string skinCode = "";
    // The server's name atop the score board.
    public string serverText = "";
    // The rooms this device was kicked from.
    public List<string> bannedRooms = new List<string>();
    public bool netStarted;
    public float padRadius = 2;
    public bool reducedViewEffects;
    public bool noEditorBots;
    public bool offlinePlay;
    public string mapPath = "";
    public string[] shaderFixMaps = new string[0];
    // Where a device that cannot host the match joins it instead, on the engine's networking.
    public string serverHost = "127.0.0.1";
    public int serverPort = Game.MatchPort;

    // The remote calls this device has sent, on either back end.
    public static int rpcCount
    {
        get { return ParleyView.sentRpcCount; }
    }

    public override void Awake()
    {
        base.Awake();
        if (FindObjectsOfType(typeof(Loader)).Length >= 2)
        {
            if (EnableLogging)
                Debug.Log("Loader: a second loader came with the first scene; it removes itself");
            enabled = false;
            DestroyImmediate(gameObject);
            return;
        }
        Application.RegisterLogCallbackThreaded(OnLogMessage);
        _Loader = this;
        if (Application.loadedLevel != 0)
        {
            if (EnableLogging)
                Debug.Log("Loader: started in level " + Application.loadedLevel);
            startedInLevel = true;
        }
        if (EnableLogging)
            Debug.Log("Loader: awake");
    }

    // The loader, its timers and the requests they poll outlive every level load.
    void Start()
    {
        if (AndroidPlatform)
            android = true;
        else if (!isEditor)
            android = false;
        DontDestroyOnLoad(transform.root.gameObject);
        Application.ExternalEval("if (window.vektuLoaded) window.vektuLoaded();");
        if (_LoaderGui != null)
            roomTitle = playerName;
        AudioListener.volume = SoundVolume;
        Debug.Log("Loader: ready (touch " + android + ", back end " + (vektuNetwork ? "engine" : "realtime") +
            ", player \"" + playerName + "\")");
    }

    void Update()
    {
        if (_LoaderGui != null && Input.GetKeyDown(KeyCode.Escape))
            _LoaderGui.enabled = !_LoaderGui.enabled;
        fps = (int)timer.GetFps();
        if (statsText != null)
            statsText.text = StatisticsText();
        if (Input.GetKeyDown(KeyCode.Home) && account != null)
        {
            account.enabled = !account.enabled;
            lockCursor = false;
        }
        UpdateMessagesCounter();
        if (capturingKey)
            CaptureActionKey();
        timer.Update();
        previewTimer.Update();
    }

    // The counter of unread chat lines is a button to the account window; the account's channels
    // come with the account window, so until then it only answers the pointer.
    void UpdateMessagesCounter()
    {
        if (messagesText == null)
            return;
        if (messagesText.HitTest(Input.mousePosition))
        {
            if (Input.GetMouseButtonDown(0) && account != null)
                account.enabled = !account.enabled;
            messagesText.material.color = Color.green;
        }
        else
            messagesText.material.color = Color.white;
    }

    // A click is no key: the press that started the capture binds nothing.
    void CaptureActionKey()
    {
        if (Input.GetMouseButtonDown(0))
            return;
        for (int code = 0; code < 500; ++code)
        {
            if (Input.GetKeyDown((KeyCode)code))
            {
                actionKey = (KeyCode)code;
                capturingKey = false;
                return;
            }
        }
    }

    void OnApplicationQuit()
    {
        quitting = true;
    }

    public GUISkin GetSkin()
    {
        return android && touchSkinEnabled ? touchSkin : skin;
    }

    public GameType GetGameType()
    {
        if (zombieMatch)
            return GameType.ZombieMatch;
        if (survival)
            return GameType.Survival;
        if (offlineMode)
            return GameType.Offline;
        if (teamDeathMatch)
            return GameType.TeamDeathMatch;
        return GameType.Normal;
    }

    // A rank of 0 counts as 100; ranks above the last icon show the last one. Without icons there
    // is none to show.
    public Texture2D getRankIcon(float rank)
    {
        if (rankIcons == null || rankIcons.Length == 0)
            return null;
        if (rank == 0)
            rank = 100;
        int index = (int)rank / 3;
        return rankIcons[Mathf.Clamp(index, 0, rankIcons.Length - 1)];
    }

    public void ShowMessage(string text)
    {
        if (popup != null)
            popup.ShowPopup(text);
    }
}
