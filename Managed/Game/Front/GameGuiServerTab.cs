using System;
using VektuEngine;

// The match settings tab: every control shows the match's current value, and a change by the
// master or a moderator goes to every player through the setting's remote call. Anyone else's
// change sends nothing, so the control shows the match's value again on the next pass.
public partial class GameGui
{
    public const string MayChangeText = "You may change the match settings";
    public const string MayNotChangeText = "Only the host or a moderator may change the match settings";
    public const string ScalableMapTag = GameNames.Tags.ScalableMap;
    const string MatrixExplanationText = "Slow motion starts below this share of health";
    const string SendLoadText = "Updates per second: ";
    const float SendLoadDivisor = 15;

    public void ServerSettings()
    {
        global::Game game = _Game;
        GUILayout.Label(MayChangeSettings ? MayChangeText : MayNotChangeText);
        bool survival = game.Survival, custom = game.Custom, offline = offlineMode;
        bool customSurvival = survival && custom;
        if ((survival && !game.TeamDeathMatchMode) || offline)
            SettingSlider("Bot accuracy", game.botAccuracy, 0, 1, 100, game.SetBotAccuracy, v => game.botAccuracyBase = v);
        if (!survival)
            SettingToggle("Free team choice", game.allowTeams, game.SetAlowTeams);
        if (!survival && custom)
            SettingToggle("Enemies on the radar", game.showEnemyOnRadar, game.setShowEnemyOnRadar);
        if (offline || customSurvival)
            SettingSlider("Bot health", game.botHealth, 10, 150, 1, game.SetBotHeath, v => game.botHealthBase = v);
        if (customSurvival)
            SurvivalSettings(game);
        if (Android)
            SettingSlider("Aim assistance", game.aim, 0, 10, 1, game.SetAIM);
        if (custom)
            CustomSettings(game, survival);
        SettingToggle("Shoot through walls", game.shootThroughWalls, game.EnableShootThroughWalls);
        if (vektu && Network.isServer)
            SendRateSetting(game);
    }

    void SurvivalSettings(global::Game game)
    {
        SettingSlider("Round interval", game.roundInterval, 60, 120, 1, game.SetRoundInterval, v => game.roundIntervalBase = v);
        GUILayout.Label("");
        SettingSlider("Bot spawn interval", game.botSpawn, 1, 10, 1, game.SetBotSpawn, v => game.botSpawnBase = v);
        SettingSlider("Health pack interval", game.healthSpawn, 1, 10, 1, game.SetHealthSpawn);
        GUILayout.Label("");
        SettingSlider("Zombies", game.survMonsters, 0, 1, 100, game.SetSurvMonsters);
        SettingSlider("Fat zombies", game.survFattys, 0, 1, 100, game.SetSurvFattys);
        SettingSlider("Soldiers", game.survTerr, 0, 1, 100, game.SetSurvTerr);
        SettingSlider("Kamikazes", game.survKamikazes, 0, 1, 100, game.SetSurvKamikazes);
        SettingToggle("Limit health", game.limitHealth, game.SetLimitHealth);
    }

    void CustomSettings(global::Game game, bool survival)
    {
        SettingToggle("Slow down when hit", game.slowDown, game.SetSlowDown);
        SettingToggle("Healing", game.enableHealing, game.SetEnableHealing);
        SettingToggle("Scope", game.enableScope, game.SetEnableScope);
        SettingToggle("Lights", game.lightsOn, game.TurnLightsOn);
        SettingToggle("Slow motion", game.matrix, game.SetMatrix);
        if (game.matrix)
        {
            GUILayout.Label(MatrixExplanationText);
            SettingSlider("Slow motion threshold", game.matrixThreshold, 0.2f, 0.9f, 100, game.SetMatrixThresold);
        }
        if (!survival)
        {
            SettingSlider("Player speed", game.playerSpeedFactor, 0.5f, 1.5f, 100, game.SetPlayerSpeedFactor);
            SettingSlider("Player health", game.playerHealth, 10, 200, 1, game.SetPlayerHealth);
            if (!offlineMode && game.level != null && game.level.gameObject.tag == ScalableMapTag)
                SettingSlider("Map scale", game.mapScale, 0.1f, 3, 100, game.SetMapScale);
            SettingToggle("Third-person camera", game.thirdPersonCam, game.Enable3NdCam);
            SettingToggle("Zombie mode", game.ZombieMode, game.EnableZombieMode);
        }
        if (!game.ZombieMode && !survival)
            return;
        SettingSlider("Zombie health", game.zombieHealthFactor, 0.5f, 5, 100, game.SetZombieHealthFactor, v => game.zombieHealthFactorBase = v);
        SettingSlider("Zombie damage", game.zombieDamageFactor, 0.5f, 2, 100, game.SetZombieDamageFactor);
        SettingSlider("Zombie speed", game.zombieSpeedFactor, 0.5f, 1.2f, 100, game.SetZombieSpeedFactor, v => game.zombieSpeedFactorBase = v);
    }

    // The engine networking's server alone sets how often it sends the characters' states.
    void SendRateSetting(global::Game game)
    {
        float rate = Network.sendRate;
        float moved = Scroll("Send rate", ShownValue(rate), 5, 20, 1);
        if (moved != ShownValue(rate))
            Network.sendRate = moved;
        GUILayout.Label(SendLoadText + Network.connections.Length * game.shareds.Count * Network.sendRate / SendLoadDivisor);
    }

    void SettingSlider(string label, float value, float min, float max, float factor, Action<float> target, Action<float> also = null)
    {
        float shown = ShownValue(value);
        float moved = Scroll(label, shown, min, max, factor);
        if (moved == shown || !MayChangeSettings)
            return;
        _Game.CallRPC(target, moved);
        if (also != null)
            also(moved);
    }

    void SettingToggle(string label, bool value, Action<bool> target)
    {
        if (GUILayout.Toggle(value, label) != value && MayChangeSettings)
            _Game.CallRPC(target, !value);
    }

    // A value the guard let through is finite; anything else shows as 0 rather than as no
    // number at all.
    public static float ShownValue(float value)
    {
        return float.IsNaN(value) || float.IsInfinity(value) ? 0 : value;
    }
}
