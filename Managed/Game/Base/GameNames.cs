// Every name the game's scripts and data share: tags, layers, animation clips and states,
// objects looked up by name, input axes and keys, the web service's pages and fields, and the
// fixed log lines. All devices run the same build, so these must never differ between them.
public static class GameNames
{
    // The game's levels: the first starts the game, the others are maps.
    public static class Levels
    {
        public const string Boot = "Boot";
        public const string Yard = "Yard";
    }

    public static class Tags
    {
        public const string MainCamera = "MainCamera";
        public const string Glass = "Glass";
        public const string Door = "Door";
        public const string Hostage = "Hostage";
        public const string BombPlace = "BombPlace";
        // The four tagged sets the soldier's input reads.
        public const string TeleportEntry = "TeleportEntry";
        public const string TeleportExit = "TeleportExit";
        public const string JumpPad = "JumpPad";
        public const string DamageZone = "DamageZone";
        public const string Team1Spawn = "Team1Spawn";
        public const string Team2Spawn = "Team2Spawn";
        public const string BotPoint = "BotPoint";
        // Deactivated when a match starts, and in the editor only.
        public const string HiddenInMatch = "HiddenInMatch";
        public const string EditorOnly = "EditorOnly";
        public const string BulletHole = "BulletHole";
        public const string Debug = "DebugMarker";
        // Surfaces that never hurt a falling soldier.
        public const string NoFallDamage = "NoFallDamage";
        // A map whose level object carries it may be scaled by the host.
        public const string ScalableMap = "ScalableMap";

        public static readonly string[] Tagged = {TeleportEntry, TeleportExit, JumpPad, DamageZone};

        // The tags the game's data adds to the engine's built-in ones (MainCamera, EditorOnly).
        public static readonly string[] Own = {
            Glass, Door, Hostage, BombPlace, TeleportEntry, TeleportExit, JumpPad, DamageZone,
            Team1Spawn, Team2Spawn, BotPoint, HiddenInMatch, BulletHole, Debug, NoFallDamage, ScalableMap,
        };
    }

    public static class Layers
    {
        public struct Layer
        {
            public readonly string name;
            public readonly int number;

            public Layer(string name, int number)
            {
                this.name = name;
                this.number = number;
            }

            public int Mask
            {
                get { return 1 << number; }
            }
        }

        public static readonly Layer Characters = new Layer("Characters", 8);
        // Blocks sight and receives blood.
        public static readonly Layer Sight = new Layer("Level", 10);
        public static readonly Layer Bodies = new Layer("Bodies", 12);
        public static readonly Layer Hidden = new Layer("Hidden", 16);
        public static readonly Layer Ladders = new Layer("Ladders", 17);
        public static readonly Layer Props = new Layer("Props", 18);

        // The match's layer collisions, in order: the first collides with nothing, the second
        // with the third only, the fourth with the third and fifth, the sixth with the third,
        // itself and the fifth.
        public static readonly Layer[] CollisionSet = {Hidden, Bodies, Sight, Characters, Ladders, Props};

        public static readonly Layer[] DamageScan = {Characters, Sight, Bodies, Props};

        public static int DamageScanMask
        {
            get
            {
                int mask = 0;
                foreach (Layer layer in DamageScan)
                    mask |= layer.Mask;
                return mask;
            }
        }

        public static readonly Layer[] All = {Characters, Sight, Bodies, Hidden, Ladders, Props};
    }

    // Animation clips and states of the characters, weapons, camera and map props.
    public static class Clips
    {
        public const string Idle = "idle";
        public const string Run = "run";
        public const string Walk = "walk";
        public const string Jump = "jump";
        public const string Land = "land";
        public const string CrouchIdle = "crouch_idle";
        public const string CrouchWalk = "crouch_walk";
        public const string PlayerCrouch = "view_crouch";
        public const string PlayerJump = "view_jump";
        public const string ViewBob1 = "view_bob_1";
        public const string ViewBob2 = "view_bob_2";
        public const string Die = "die";
        public const string Draw = "draw";
        public const string Fire = "fire";
        public const string Reload = "reload";
        public const string ReloadSuffix = "_reload";
        public const string BlendPrefixStand = "aim_";
        public const string BlendPrefixCrouch = "crouch_aim_";
        public const int BlendCount = 10;
        public const string GrenadePin = "pin";
        public const string GrenadeThrow = "throw";
        public const string BombPlant = "plant";
        public const string CameraShake = "shake";
        public const string CameraHitPrefix = "hit_";
        public const int CameraHitCount = 4;
        // The zombie's states have names of their own: its clips move other bones than the
        // hostage's and the soldier's of the same kind.
        public const string MonsterAttack = "zombie_attack";
        public const string MonsterSight = "zombie_sight";
        public const string MonsterRun = "zombie_run";
        public const string MonsterWalk = "zombie_walk";
        public const string MonsterIdle = "zombie_idle";
        public const string MonsterJump = "zombie_jump";
        public const string DoorOpen = "open";
        public const string DoorClose = "close";
        public const string RoundNumber = "round_number";
        public const string CenterTextFade = "center_fade";

        // The blend state of one of the ten aim directions.
        public static string Blend(string prefix, int index)
        {
            return prefix + index;
        }
    }

    // Children, bones and holders looked up by name.
    public static class Objects
    {
        public const string Model = "Model";
        public const string Hands = "Hands";
        public const string Flash = "Flash";
        public const string Particles = "Particles";
        public const string HeadCollider = "Head";
        public const string Body = "Body";
        public const string KeptCollider = "KeptCollider";
        public const string Spine = "Spine";
        public const string GunHolder = "GunHolder";
        public const string CameraHolder = "CameraHolder";
        public const string BombModel = "BombModel";
        public const string GrenadeModel = "GrenadeModel";
        public const string Level = "Level";
    }

    // The shader a map named in the loader's list gets in place of the first.
    public static class Shaders
    {
        public const string FixedFrom = "Game/Lightmap Fast";
        public const string FixedTo = "Game/Lightmap";
    }

    public static class Axes
    {
        public const string MouseX = "Mouse X";
        public const string MouseY = "Mouse Y";
        public const string MouseWheel = "Mouse ScrollWheel";
        public const string Horizontal = "Horizontal";
        public const string Vertical = "Vertical";
    }

    public static class Keys
    {
        public const string Fire = "fire";
        public const string Jump = "jump";
    }

    public static class Chat
    {
        // Before the player name in a chat nick: such a nick is a player of the game.
        public const string NickPrefix = "vk_";
        public const string MainChannel = "vektu";
        // Before the service's channel code: the player's regional channel.
        public const string RegionalPrefix = "vektu-";
        public const string TouchChannel = "vektu-touch";
    }

    public static class Web
    {
        public const string Site = "site";
        public const string Channel = "channel";
        public const string MapList = "maps";
        public const string OwnAddress = "myip";
        public const string Menu = "menu/";
        public const string Maps = "maps/";
        // Below the service's base: the account's site.
        public const string AccountSite = "account/";
        public const string Login = "login";
        public const string Register = "register";
        public const string Profile = "profile";
        public const string Friends = "friends";
        public const string Code = "code";
        public const string Scores = "scores";
        public const string ScoreBoard = "scoreboard";
        public const string Screenshot = "screenshot";
        public const string Platform = "platform";
        public const string Latency = "latency";
        public const string Kill = "kill";
        public const string Death = "death";
        public const string Win = "win";
        public const string Stats = "stats";
        public const string MapPlayed = "mapplayed";
        public const string Click = "click";

        public static class Fields
        {
            public const string Name = "name";
            public const string Password = "password";
            public const string Number = "number";
            public const string Signature = "signature";
            public const string Platform = "platform";
            public const string Ip = "ip";
            public const string Time = "time";
            public const string Board = "board";
            public const string Player = "player";
            public const string Friends = "friends";
            public const string Code = "code";
            public const string File = "file";
            public const string Button = "button";
        }

        // The fields of a signed kill, death or win report, in the order they are sent.
        public static class ReportFields
        {
            public const string GameKey = "game";
            public const string Kills = "kills";
            public const string Deaths = "deaths";
            public const string Reserved = "extra";
            public const string GameType = "type";
            public const string Clan = "clan";
            public const string Touch = "touch";
            public const string Win = "win";
        }

        public static class MapPlayFields
        {
            public const string Map = "map";
            public const string TeamDeathMatch = "teamdeathmatch";
            public const string Bomb = "bomb";
            public const string Zombies = "zombies";
            public const string Offline = "offline";
        }
    }

    public static class Texts
    {
        public const string DroppedRemoteCall = "Dropped remote call {0}.{1} from player {2}: {3}";
        public const string NotARemoteCall = "not a remote call";
        public const string TimerCleared = "Timer: cleared its scheduled actions.";
        public const string NoAudioSource = "the object has no audio source";
        public const string GameAwake = "Game: the map wakes.";
        public const string GameLevel = "Game: level {0}.";
        public const string GameStart = "Game: the match starts.";
        public const string NoLevelGeometry = "Match: the map {0} has no collider taller than {1}; it cannot be played.";
        public const string MakingProps = "Game: making the map's props.";
        public const string NoPropPrefab = "Game: {0} is not set; its props are not made.";
        public const string ViewIdsRanOut = "Game: no view ID is left from prop {0} on; those props have no identity.";
        public const string JoiningHost = "Game: hosting on port {0} failed ({1}); joining {2}.";
        public const string RoomPrefix = "Match ";
        public const string LightsOff = "The lights are off.";
        public const string TeamDeathMatchOn = "Team deathmatch is on.";
        // A character's standing: its record's name and team, then life and position where given.
        public const string Spawned = "Spawn: \"{0}\" team {1} at {3} {4} {5}";
        public const string CharacterState = "Character: \"{0}\" team {1} life {2} at {3} {4} {5}";
        public const string Killed = "Kill: \"{0}\" team {1} -> \"{2}\" team {3}";
        public const string Died = "Death: \"{0}\" team {1}";
        public const string DoorState = "Door: \"{0}\" open {1}";
        public const string GlassBroken = "Glass: \"{0}\" broken";
        public const string HostageSaved = "Hostage: \"{0}\" saved";
        public const string MusicPlaying = "Music: playing \"{0}\"";
        public const string MusicFailed = "Music: \"{0}\" failed: {1}";
        public const string MusicEnded = "Music: the track ended";
        public const string Disconnected = "The connection is lost: ";
        // A round's result on every device: the match's count of results, the result, its length.
        public const string RoundResult = "Round: {0} {1} after {2} s";
        public const string TeamOneWon = "team 1 won";
        public const string TeamTwoWon = "team 2 won";
        public const string Draw = "draw";
        public const string SurvivorWon = "survivor won ";
        public const string RoundStarts = "Game: a round starts.";
        public const string NextRound = "Game: the next wave, local soldier ";
        public const string NoBombCarrier = "Game: no soldier of team 1 can take the bomb.";
        public const string BombCarried = "Bomb: \"{0}\" carries the bomb";
        public const string BombPlanted = "Bomb: planted by \"{0}\"";
        public const string BombExploded = "Bomb: exploded";
        public const string BombDefused = "Bomb: defused by \"{0}\"";
        public const string ScoreBoard = "Score board: team 1 {0} team 2 {1}";
        public const string ScoreRow = "Score: \"{0}\" team {1} kills {2} deaths {3} points {4}";
        // The hints shown in the match's first seconds; the last one in survival only.
        public static readonly string[] Hints = {
            "Keep to cover: the crates stop bullets.",
            "The ladder leads to the raised floor.",
            "Each team starts at its own spawn points.",
            "Survive the waves; medkits come every few seconds.",
        };
    }
}
