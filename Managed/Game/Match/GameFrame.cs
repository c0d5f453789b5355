using System.Collections.Generic;
using VektuEngine;

// What the match controller does every frame: the survival waves and their difficulty, medkit
// drops, input gathering, slow motion, the round clock, the idle kick, the score board and menu
// keys, the exception limit and the host's registration with the master server.
public partial class Game
{
    const int RegisterIntervalMs = 15000;
    const int TouchEffectPeriodMs = 1000;
    const int EffectPeriodMs = 100;
    const int OfflineHintIntervalMs = 10000;
    const int ScoreResetIntervalMs = 1000;
    const int ScoreResetAbove = 49;
    const int MaxMedkits = 10;
    const int BotsPerHuman = 3;
    const int BotsBeyondHumans = 13;
    const int MaxExceptions = 500;
    const float WinCheckDelay = 2;
    const float IdleKickSeconds = 240;
    const float SlowSnapAbove = 0.9f;
    const float SlowEaseRate = 10;
    const float SeenEnemyWithin = 0.5f;
    const float MatrixPhysicsStep = 0.02f;
    const float DoubleClickSeconds = 0.3f;
    const int RandomPosAttempts = 20;
    const int RandomPosNearAttempts = 10;
    const float RandomPosRayLength = 1000;
    const float NavSampleDistance = 10;
    const float AwayFromPlayer = 10;
    const int GroundLayerMask = 1 << 10;
    public const string MasterGameType = "VektuTeamMatch";
    // Sounds under a root of this name keep their pitch under slow motion.
    public const string FixedPitchRoot = "Music";
    const string OfflineHint = "Nobody to fight here: pick the other team or play online.";

    internal void Update()
    {
        if (KeyDebug(KeyCode.G))
            NextRound(1);
        RemoveDestroyedCharacters();
        UpdateSurvivalBots();
        UpdateMedkits();
        GatherInput();
        if (matrix)
            UpdateMatrix();
        lastFire = fireInput;
        UpdateChat();
        if (Master && !TeamDeathMatchMode && Time.time - roundStart > WinCheckDelay)
            CheckWinGame();
        UpdateOther();
        if (vektu && Master && !isEditor && timer.TimeElapsed(RegisterIntervalMs))
            MasterServer.RegisterHost(MasterGameType, HostName);
        timer.Update();
        if (timer.TimeElapsed(Android ? TouchEffectPeriodMs : EffectPeriodMs))
            effectsThisFrame = 0;
        if (offlineMode && AllOnLocalTeam() && timer.TimeElapsed(OfflineHintIntervalMs) && _Hud != null)
            _Hud.CenterText(OfflineHint);
        if (_Loader != null && _Loader.exceptionCount > MaxExceptions)
            LeaveRoom();
        if (Master && SomeScoreAbove(ScoreResetAbove) && timer.TimeElapsed(ScoreResetIntervalMs))
            CallRPC(resetScore);
    }

    // The touch look's velocity decays on its own tick, independent of the frame rate.
    internal void FixedUpdate2()
    {
        if (_Loader != null)
            smoothedLook *= _Loader.androidSmooth;
    }

    // The room's description names the host; a match that has none registers under its room.
    string HostName
    {
        get { return string.IsNullOrEmpty(_Loader.roomName) ? RoomName : _Loader.roomName; }
    }

    void RemoveDestroyedCharacters()
    {
        for (int i = shareds.Count - 1; i >= 0; --i)
            if (shareds[i] == null)
                shareds.RemoveAt(i);
    }

    bool AllOnLocalTeam()
    {
        if (localView == null)
            return false;
        foreach (PlayerView view in playerViews)
            if (view != null && view.team != localView.team)
                return false;
        return true;
    }

    bool SomeScoreAbove(int limit)
    {
        foreach (PlayerView view in playerViews)
            if (view != null && view.score > limit)
                return true;
        return false;
    }

    void UpdateSurvivalBots()
    {
        if (!Survival || !(gameStarted || TeamDeathMatchMode) || !Master)
            return;
        if (isEditor && _Loader != null && _Loader.noEditorBots)
            return;
        if (!timer.TimeElapsed((int)(botSpawn * 1000)))
            return;
        ++survivalCount;
        SpawnSurvivalBot();
    }

    // Each new bot is aimed at the next human in turn and made on that human's device.
    internal void SpawnSurvivalBot()
    {
        List<Shared> humans = SurvivalHumans();
        if (humans.Count == 0 || CountBots() >= BotsPerHuman * humans.Count + BotsBeyondHumans)
            return;
        int type = (int)GetSurvBotType();
        Shared target = humans[survivalCount % humans.Count];
        int team = target.pv.team == 2 ? 1 : 2;
        if (vektu && target.owned2 == 0)
            AddBot(type, team);
        else
            CallRPCTo2(nameof(AddBot), target.owner, new object[] {type, team});
    }

    List<Shared> SurvivalHumans()
    {
        var humans = new List<Shared>();
        foreach (Shared shared in shareds)
        {
            PlayerView view = shared.pv;
            if (view != null && !view.bot && (view.team == 2 || TeamDeathMatchMode))
                humans.Add(shared);
        }
        return humans;
    }

    int CountBots()
    {
        int bots = 0;
        foreach (Shared shared in shareds)
            if (shared.pv != null && shared.pv.bot)
                ++bots;
        return bots;
    }

    void UpdateMedkits()
    {
        if (!Survival || _Shared == null || !timer.TimeElapsed((int)(healthSpawn * 1000)))
            return;
        if (healthPacks.Count < MaxMedkits)
            CreateMedKit(GetRandomPos());
    }

    // With all four weights 0 every test fails and the bot is a zombie.
    public PlType GetSurvBotType()
    {
        float total = survFattys + survMonsters + survKamikazes + survTerr;
        float r = Random.value;
        if (r < survFattys / total)
            return PlType.FatMonster;
        if (r > (survFattys + survMonsters + survKamikazes) / total)
            return PlType.Soldier;
        if (r <= (survFattys + survMonsters) / total)
            return PlType.Monster;
        if (r < (survFattys + survMonsters + survKamikazes) / total)
            return PlType.Kamikaze;
        return PlType.Monster;
    }

    // The next wave, and each difficulty setting one step up while it is short of its bound.
    public void RPCNextRound(int next)
    {
        CallRPC(NextRound, next);
        if (botAccuracy < 1)
            CallRPC(SetBotAccuracy, botAccuracy + 0.05f);
        if (botSpawn > 1)
            CallRPC(SetBotSpawn, botSpawn - 0.5f);
        if (roundInterval < 120)
            CallRPC(SetRoundInterval, roundInterval + 10);
        if (zombieSpeedFactor < 1.3f)
            CallRPC(SetZombieSpeedFactor, zombieSpeedFactor + 0.01f);
        if (zombieHealthFactor < 2)
            CallRPC(SetZombieHealthFactor, zombieHealthFactor + 0.01f);
        // Sent like the others, so that a bot made on a human's device starts with the same health.
        if (botHealth < 100)
            CallRPC(SetBotHeath, botHealth + 10);
        foreach (Shared shared in shareds.ToArray())
            if (shared != null && shared.pv != null && shared.pv.team == 1)
                shared.RPCDie();
    }

    public void UpdateMatrix()
    {
        if (Master)
            SendTimeScale();
        if (Time.timeScale == timeScale)
            return;
        if (Time.timeScale > SlowSnapAbove && timeScale == 1)
            Time.timeScale = 1;
        else if (Time.timeScale < SlowMotionScale && timeScale == SlowMotionScale)
            Time.timeScale = SlowMotionScale;
        else
            Time.timeScale = Mathf.Lerp(Time.timeScale, timeScale, Time.deltaTime * SlowEaseRate);
        Time.fixedDeltaTime = MatrixPhysicsStep * Time.timeScale;
        ScaleSounds();
    }

    // Only the two scales are ever sent; a match without characters ends the slow motion.
    void SendTimeScale()
    {
        int seeing = 0;
        foreach (Shared shared in shareds)
            if (shared != null && Time.time - shared.matrixSeen < SeenEnemyWithin)
                ++seeing;
        bool slow = shareds.Count > 0 && (float)seeing / shareds.Count >= matrixThreshold;
        if (slow && timeScale == 1)
            CallRPC(SetTimeScale, SlowMotionScale);
        else if (!slow && timeScale == SlowMotionScale)
            CallRPC(SetTimeScale, 1f);
    }

    public void ScaleSounds()
    {
        if (audioSources == null)
            return;
        foreach (AudioSource source in audioSources)
            if (source != null && source.transform.root.name != FixedPitchRoot)
                source.pitch = Time.timeScale;
    }

    public void UpdateOther()
    {
        UpdateRoundClock();
        UpdateIdleKick();
        UpdateScoreBoard();
        UpdateMenuKeys();
    }

    void UpdateRoundClock()
    {
        if (!gameStarted)
            return;
        if (Survival && Master && roundTime < 0)
        {
            ++round;
            RPCNextRound(round);
        }
        roundTime -= Time.deltaTime;
    }

    // The engine-networking server stays: it may only be watching its bots.
    void UpdateIdleKick()
    {
        if (GameInput.anyKey)
            lastActivity = Time.time;
        if (Time.time - lastActivity > IdleKickSeconds && !isEditor && !(vektu && Network.isServer))
        {
            lastActivity = Time.time;
            LeaveRoom();
        }
    }

    void UpdateScoreBoard()
    {
        Hud hud = _Hud;
        if (hud == null || hud.scoreText == null)
            return;
        hud.scoreText.text = "";
        bool show = GameInput.GetKey(KeyCode.Tab) || (hud.scoreButton != null && GetTouch(hud.scoreButton, HeldPhases));
        if (show)
            hud.scoreText.text = DrawScoreBoard();
        if (hud.scoreBack != null)
            hud.scoreBack.enabled = show;
    }

    void UpdateMenuKeys()
    {
        if (GameInput.GetKeyDown(KeyCode.ReverseSolidus))
            lockCursor = !lockCursor;
        Hud hud = _Hud;
        bool menuTouched = hud != null && hud.menuButton != null && GetTouch(hud.menuButton, BeganPhase);
        if ((GameInput.GetKeyDown(KeyCode.Escape) || GameInput.GetKeyDown(KeyCode.M) || menuTouched) && _GameGui != null)
        {
            _GameGui.enabled = !_GameGui.enabled;
            lockCursor = !_GameGui.enabled;
        }
        if (GameInput.GetMouseButtonDown(0))
        {
            if (Time.time - lastClickTime < DoubleClickSeconds)
                lockCursor = true;
            lastClickTime = Time.time;
        }
    }

    // The point of walkable ground under a random spot of the map, away from the local player
    // when the navigation mesh allows; team 1's spawn when none is found.
    public Vector3 GetRandomPos()
    {
        Vector3 fallback = TSpawn != null ? TSpawn.position : Vector3.zero;
        if (shareds.Count == 0)
            return fallback;
        for (int attempt = 1; attempt <= RandomPosAttempts; ++attempt)
        {
            var from = new Vector3(Random.Range(mapMin.x, mapMax.x), mapMax.y, Random.Range(mapMin.z, mapMax.z));
            foreach (RaycastHit hit in Physics.RaycastAll(from, Vector3.down, RandomPosRayLength, GroundLayerMask))
            {
                if (!navOk)
                    return hit.point;
                NavMeshHit near;
                if (!NavMesh.SamplePosition(hit.point, out near, NavSampleDistance, 1))
                    continue;
                if (_Shared == null || attempt > RandomPosNearAttempts ||
                    Vector3.Distance(near.position, _Shared.transform.position) > AwayFromPlayer)
                    return near.position;
            }
        }
        return fallback;
    }
}
