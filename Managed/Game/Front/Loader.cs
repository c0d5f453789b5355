using System.Collections.Generic;
using VektuEngine;

// The persistent settings object every game script reaches through Bs._Loader: the back end,
// the device, the mode flags of the match, the player's preferences and the timers that outlive
// a level. This holds what the game's base and match code read; the menus, downloads and log
// capture come with the front end.
public partial class Loader : Bs
{
    public new string version = "";
    public string mapUrl;
    public Account account;
    public AudioClip clickSound;
    public ferk.Timer timer = new ferk.Timer();
    // Polls the web requests in flight; the game never clears it.
    public ferk.Timer previewTimer = new ferk.Timer();
    public Texture2D[] rankIcons = new Texture2D[0];
    public List<string> kickedMaps = new List<string>();
    public string roomName;
    public string serverName;
    public string[] music;
    public string moderatorCode;
    public Popup popup;
    public LoaderGui menu;
    public List<MyLog> logs = new List<MyLog>();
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
    public int exceptionCount;
    public bool survival;
    public bool zombieMode;
    public long requestNumber;
    public bool teamDeathMatch;
    public KeyCode actionKey;
    public float matchSetting = 4;
    // The round length in minutes, kept across matches.
    public float roundMinutes = 4;
    public bool moderator;
    public bool devMode;
    // The characters use the other skin set; the code that switches it is the deployment's.
    public bool altSkins;
    // The other sound sets of shots, footsteps and ricochets.
    public bool altSounds;
    public string skinCode = "";
    // The description of the room this device is in, and the rooms it was kicked from.
    public string currentRoom = "";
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

    public override void Awake()
    {
        base.Awake();
        _Loader = this;
    }

    // The loader, its timers and the requests they poll outlive every level load.
    void Start()
    {
        DontDestroyOnLoad(transform.root.gameObject);
    }

    void Update()
    {
        timer.Update();
        previewTimer.Update();
    }

    void OnApplicationQuit()
    {
        quitting = true;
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

    // A rank of 0 counts as 100; ranks above the last icon show the last one.
    public Texture2D getRankIcon(float rank)
    {
        if (rankIcons.Length == 0)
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
