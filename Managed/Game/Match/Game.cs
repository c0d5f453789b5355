using System.Collections.Generic;
using VektuEngine;

// The match controller of a map: one on one object of every map scene, reached by every other
// game script through Bs._Game. It holds the running match's state, the references the map's
// designer sets, and opens the network connection when the scene starts. The per-frame logic,
// rounds, chat, bots and joining players come with their own issues.
public partial class Game : Bs
{
    public Transform sparks;
    public Material[] qualityMaterials;
    public ParticleEmitter[] sparkEmitters;
    public Transform blood;
    public ParticleEmitter[] bloodEmitters;
    public TextMesh multiKillText;
    public Transform level;
    public GameObject[] bombPlaces;
    public Transform radarOrigin;
    public GUITexture radar;
    public GameObject bloodDecal;
    public GameObject bulletHole;
    public GameObject explosionDecal;
    public GameObject bulletHole2;
    public ferk.Timer timer;
    public GUIText chatInput;
    public GUIText chatOutput;
    public AudioClip[] roundStartSounds;
    public List<Shared> shareds;
    public List<PlayerView> playerViews;
    public List<HealthPack> healthPacks;
    public List<Hostage> hostages;
    public AudioClip matchWonSound;
    public AudioClip matchLostSound;
    public AudioClip scoreSound1;
    public AudioClip scoreSound2;
    public AudioClip scoreSound3;
    public AudioClip observeSound;
    public AudioClip healSound;
    public AudioClip roundLostSound;
    public AudioClip roundTieSound;
    public AudioClip roundWonSound;
    public AudioClip terWinSound;
    public AudioClip cterWinSound;
    public AudioClip headShotSound;
    public PlayerView localView;
    public GameObject soldierPrefab;
    public GameObject playerViewPrefab;
    public GameObject monsterPrefab;
    public GameObject fatMonsterPrefab;
    public Transform trash;
    public List<Bomb> bombs;
    public GameObject[] tagged1;
    public GameObject[] tagged2;
    public GameObject[] tagged3;
    public GameObject[] tagged4;
    public List<IReset> resets;
    public GameObject glassPrefab;
    public GameObject doorPrefab;
    public GameObject hostagePrefab;
    public LightmapData[] lightmapsSaved;
    public AudioSource[] audioSources;
    public GameObject medkitPrefab;
    public AudioClip medkitSound;
    public AudioClip[] roundSounds;
    public TouchScreenKeyboard keyboard;
    public PlayerView survivor;
    public AudioClip survivorWinSound;
    public AudioClip roundDrawSound;
    public Stack<NetworkViewID> viewIdPool;
    public Touch[] fingerTouches;
    public GameObject[] tSpawns;
    public GameObject[] ctSpawns;
    public GameObject[] botPoints;
    public float timeScale;
    public float packRange;
    public float lastActivity;
    public float aim;
    public int leadState;
    public int tScore;
    public int ctScore;
    public float lastClickTime;
    public float roundTime;
    public float zombieHealthFactor;
    public float zombieHealthFactorBase;
    public float zombieDamageFactor;
    public float zombieSpeedFactor;
    public float zombieSpeedFactorBase;
    public bool shootThroughWalls;
    public bool thirdPersonCam;
    public bool lookPad;
    public bool slowDown;
    public bool enableHealing;
    public float lastDeathTime;
    public float mapScale;
    public bool navOk;
    public Color ambientSaved;
    public bool lightsOn;
    public bool matrix;
    public float startTime;
    public bool bombDefused;
    public bool bombExploded;
    public float playerSpeedFactor;
    public int survivalCount;
    public float botSpawn;
    public float botSpawnBase;
    public float healthSpawn;
    public float botAccuracy;
    public float botAccuracyBase;
    public float playerHealth;
    public float botHealth;
    public float botHealthBase;
    public bool limitHealth;
    public bool allowTeams;
    public bool mouseFireDown;
    public float matrixThreshold;
    public float roundInterval;
    public float roundIntervalBase;
    public int round;
    public float roundStart;
    public bool resetPending;
    public float resetGameTime;
    public bool gameStarted;
    public float survTerr;
    public float survMonsters;
    public float survFattys;
    public float survKamikazes;
    public bool teamSelected;
    public Vector2 smoothedLook;
    public bool lastFire;
    public bool fireDown;
    public bool doubleTapJump;
    public bool doubleTapCrouch;
    public float lastTapUp;
    public float lastTapDown;
    public float mouseLookScale;
    public float lastTouchMagnitude;
    public int lastTouchPhase;
    public float lastTapTime;
    public float doubleTapTime;
    public Vector2 lookOffset;
    public int tSpawnIndex;
    public int ctSpawnIndex;
    public Vector3 mapMin;
    public Vector3 mapMax;
    public bool showEnemyOnRadar;
    public bool enableScope;
    // Time.time of this player's last kick vote of the match.
    public float kickVoteTime;

    public Game()
    {
        timer = new ferk.Timer();
        shareds = new List<Shared>();
        playerViews = new List<PlayerView>();
        healthPacks = new List<HealthPack>();
        hostages = new List<Hostage>();
        bombs = new List<Bomb>();
        resets = new List<IReset>();
        viewIdPool = new Stack<NetworkViewID>();
        fingerTouches = new Touch[20];
        tSpawns = new GameObject[0];
        ctSpawns = new GameObject[0];
        botPoints = new GameObject[0];
        timeScale = 1;
        packRange = 100;
        aim = 5;
        lastClickTime = float.MinValue;
        // No tap came before the match, so the first one in its first 0.3 s is no double tap.
        lastTapUp = float.MinValue;
        lastTapDown = float.MinValue;
        lastTapTime = float.MinValue;
        doubleTapTime = float.MinValue;
        zombieHealthFactor = 1;
        zombieHealthFactorBase = 0.7f;
        zombieDamageFactor = 1;
        zombieSpeedFactor = 1;
        zombieSpeedFactorBase = 0.7f;
        thirdPersonCam = true;
        slowDown = true;
        mapScale = 1;
        lightsOn = true;
        playerSpeedFactor = 1;
        botSpawn = 5;
        botSpawnBase = 5;
        healthSpawn = 5;
        botAccuracy = 1;
        botAccuracyBase = 0.1f;
        playerHealth = 100;
        botHealth = 100;
        botHealthBase = 100;
        limitHealth = true;
        matrixThreshold = 0.5f;
        roundInterval = 60;
        roundIntervalBase = 60;
        survTerr = 0.5f;
        survKamikazes = 0.5f;
        mouseLookScale = 50;
        kickVoteTime = float.NegativeInfinity;
    }

    public bool TeamDeathMatchMode
    {
        get { return _Loader.teamDeathMatch; }
    }

    public bool Survival
    {
        get { return _Loader.survival; }
    }

    public bool ZombieMode
    {
        get { return _Loader.zombieMode; }
    }

    public bool Custom
    {
        get { return _Loader.custom; }
        set { _Loader.custom = value; }
    }

    public IEnumerable<Player> Players
    {
        get
        {
            foreach (Shared shared in shareds)
            {
                Player player = shared as Player;
                if (player != null)
                    yield return player;
            }
        }
    }
}
