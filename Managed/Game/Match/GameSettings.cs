using System.IO;
using VektuEngine;

// The networked match settings: each is a remote call of the master, stored as received once
// the guard has checked its type and that a float is finite. A joiner gets all of them from
// OnPlConnected; later changes reach every player through the same calls.
public partial class Game
{
    public const int ScoreLimit = 10;
    public const int TeamDeathMatchScoreLimit = 100;
    const int BoundsDelayMs = 100;
    const string MatrixOnText = "Slow motion is on";
    const string ShootThroughWallsOffText = "Shooting through walls is off";
    const string ZombieModeOnText = "Zombie mode is on";
    const string MapScaleText = "The map is scaled by ";
    const string SettingLogText = "Match setting {0}: {1}";

    [RPC]
    public void SetAIM(float value) { aim = value; }
    [RPC]
    public void SetMatrixThresold(float value) { matrixThreshold = value; }
    [RPC]
    public void SetZombieHealthFactor(float value) { zombieHealthFactor = value; }
    [RPC]
    public void SetZombieDamageFactor(float value) { zombieDamageFactor = value; }
    [RPC]
    public void SetZombieSpeedFactor(float value) { zombieSpeedFactor = value; }
    [RPC]
    public void SetPlayerSpeedFactor(float value) { playerSpeedFactor = value; }
    [RPC]
    public void SetRoundInterval(float value) { roundInterval = value; }
    [RPC]
    public void SetSurvKamikazes(float value) { survKamikazes = value; }
    [RPC]
    public void SetAlowTeams(bool value) { allowTeams = value; }
    [RPC]
    public void setShowEnemyOnRadar(bool value) { showEnemyOnRadar = value; }
    [RPC]
    public void SetEnableHealing(bool value) { enableHealing = value; }
    [RPC]
    public void SetPlayerHealth(float value) { playerHealth = value; }
    [RPC]
    public void EnableZombieMatch(bool value) { _Loader.zombieMatch = value; }

    [RPC]
    public void SetSlowDown(bool value) { slowDown = value; LogSetting("SlowDown", value); }
    [RPC]
    public void SetBotAccuracy(float value) { botAccuracy = value; LogSetting("BotAccuracy", value); }
    [RPC]
    public void SetBotHeath(float value) { botHealth = value; LogSetting("BotHealth", value); }
    [RPC]
    public void EnableMod(bool value) { _Loader.custom = value; LogSetting("Custom", value); }
    [RPC]
    public void EnableSurvival(bool value) { _Loader.survival = value; LogSetting("Survival", value); }
    [RPC]
    public void SetBotSpawn(float value) { botSpawn = value; LogSetting("BotSpawn", value); }
    [RPC]
    public void SetHealthSpawn(float value) { healthSpawn = value; LogSetting("HealthSpawn", value); }
    [RPC]
    public void SetLimitHealth(bool value) { limitHealth = value; LogSetting("LimitHealth", value); }
    [RPC]
    public void SetSurvMonsters(float value) { survMonsters = value; LogSetting("SurvMonsters", value); }
    [RPC]
    public void SetSurvFattys(float value) { survFattys = value; LogSetting("SurvFattys", value); }
    [RPC]
    public void SetSurvTerr(float value) { survTerr = value; LogSetting("SurvTerr", value); }

    static void LogSetting(string what, object value)
    {
        if (EnableLogging)
            print(string.Format(SettingLogText, what, value));
    }

    [RPC]
    public void SetMatrix(bool on)
    {
        SetTimeScale(1);
        Time.timeScale = 1;
        foreach (AudioSource source in audioSources)
            if (source != null)
                source.pitch = 1;
        matrix = on;
        if (on)
            Chat(MatrixOnText);
    }

    // The character the camera follows is hidden until the camera itself shows it again.
    [RPC]
    public void Enable3NdCam(bool on)
    {
        thirdPersonCam = on;
        if (_ObsCamera != null && _ObsCamera.pl != null)
            _ObsCamera.pl.SetRendererActive(false);
    }

    [RPC]
    public void EnableShootThroughWalls(bool on)
    {
        shootThroughWalls = on;
        if (!on)
            Chat(ShootThroughWallsOffText);
    }

    [RPC]
    public void EnableZombieMode(bool on)
    {
        _Loader.zombieMode = on;
        if (on)
            Chat(ZombieModeOnText);
    }

    // Any change closes the observer camera's scope view; the field of view is the player's own.
    [RPC]
    public void SetEnableScope(bool on)
    {
        enableScope = on;
        if (_ObsCamera != null)
            _ObsCamera.scope = false;
        Camera main = Camera.main;
        if (main != null && _Loader != null)
            main.fieldOfView = _Loader.FieldOfView;
    }

    [RPC]
    public void SetGameSettings3(float roundMinutes, float time, float scale)
    {
        _Loader.roundMinutes = roundMinutes;
        roundTime = time;
        timeScale = scale;
    }

    [RPC]
    public void SetCTScore(int score)
    {
        ctScore = score;
        ApplyScoreLimit(score);
    }

    [RPC]
    public void SetTScore(int score)
    {
        tScore = score;
        ApplyScoreLimit(score);
    }

    void ApplyScoreLimit(int score)
    {
        if (score > (TeamDeathMatchMode ? TeamDeathMatchScoreLimit : ScoreLimit))
            tScore = ctScore = 0;
    }

    [RPC]
    public void SetMapScale(float scale)
    {
        if (scale == 1)
            return;
        Chat(MapScaleText + scale);
        foreach (Hostage hostage in hostages)
            if (hostage != null)
                hostage.gameObject.active = false;
        if (level != null)
            level.localScale = new Vector3(scale, scale, scale);
        mapScale = scale;
        timer.AddMethod(BoundsDelayMs, CalculateBounds);
        Camera main = Camera.main;
        if (main != null)
            main.useOcclusionCulling = false;
        navOk = false;
    }

    // A joiner on another map leaves; the calls that follow this one are still applied.
    [RPC]
    public void CheckGameName(string map)
    {
        if (MapName(_Loader.mapPath) != MapName(map))
            LeaveRoom();
    }

    static string MapName(string path)
    {
        return Path.GetFileNameWithoutExtension(path ?? "");
    }
}
