using System.Collections.Generic;
using System.Linq;
using System.Text;
using VektuEngine;

// Rounds: the master starts one once both teams have players and decides it by time, wiped-out
// teams, the bomb or the hostages; every decision reaches every device as a call on Game, so
// each device resets the map and announces the result the same way.
public partial class Game
{
    public const float StartDelay = 3;
    public const float DecideAfter = 3;
    public const int RoundPoints = 500;
    public const int SpawnDelayMs = 100;
    public const int BombDelayMs = 1000;
    public const float SurvivalRoundSeconds = 60;
    public const int MaxRound = 1000;
    public const string AwardText = "Round won +500";
    public const string TerWinText = "Team 1 wins the round";
    public const string CTerWinText = "Team 2 wins the round";
    public const string DrawText = "The round is a draw";
    public const string SurvivorWinText = " survived";
    public const string WaveText = "Wave ";
    // The results this device saw in the match, numbering the round lines.
    public int roundResults;

    public bool GameStarted
    {
        get { return gameStarted; }
        set
        {
            gameStarted = value;
            resetPending = false;
        }
    }

    public float ResetGameTime
    {
        get { return resetGameTime; }
        set
        {
            resetGameTime = value;
            resetPending = true;
        }
    }

    public void CheckWinGame()
    {
        if (!gameStarted)
            CheckRoundReady();
        else if (Time.time - roundStart > DecideAfter)
        {
            if (Survival)
                DecideSurvival();
            else
                DecideRound();
        }
    }

    void CheckRoundReady()
    {
        bool ready = HasRecordOn(2) && (Survival || HasRecordOn(1));
        if (ready && !resetPending)
            ResetGameTime = Time.time;
        // A start once pending goes ahead even if a team empties meanwhile.
        if (resetPending && Time.time - resetGameTime > StartDelay)
            RPCStartGame(TSpawnRandomIndex, CTSpawnRandomIndex);
    }

    bool HasRecordOn(int team)
    {
        return playerViews.Any(view => view != null && view.team == team);
    }

    bool TeamWipedOut(int team)
    {
        return !shareds.Any(s => s != null && s.enabled && s.pv != null && s.pv.team == team);
    }

    void DecideSurvival()
    {
        if (!HasRecordOn(2))
            CallRPC(SetGameStarted, false);
        else if (TeamWipedOut(2))
        {
            PlayerView winner = survivor != null ? survivor : localView;
            if (winner != null)
                CallRPC(nameof(PlayerWin), new[] {winner.ViewID});
        }
    }

    void DecideRound()
    {
        if (!HasRecordOn(1) || !HasRecordOn(2))
        {
            CallRPC(SetGameStarted, false);
            return;
        }
        bool tDead = TeamWipedOut(1);
        bool ctDead = TeamWipedOut(2);
        bool planted = bombs.Count > 0;
        if (roundTime < 0 || (tDead && ctDead && !planted))
            CallRPC(RoundDraw);
        else if (ctDead || bombExploded)
        {
            CallRPC(SetTScore, tScore + 1);
            CallRPC(TerWin);
        }
        else if ((tDead && !planted) || bombDefused || AllHostagesRescued())
        {
            CallRPC(SetCTScore, ctScore + 1);
            CallRPC(CTerWin);
        }
    }

    bool AllHostagesRescued()
    {
        return Hostage.AllSaved(hostages);
    }

    public void RPCStartGame(int t, int ct)
    {
        if (gameStarted)
            return;
        foreach (Shared shared in shareds)
            if (shared != null)
                shared.NetworkDestroy();
        shareds.Clear();
        if (Survival)
            foreach (PlayerView view in playerViews.Where(v => v != null && v.bot).ToList())
                view.NetworkDestroy();
        for (int i = bombs.Count - 1; i >= 0; --i)
            if (bombs[i] != null)
                bombs[i].NetworkDestroy();
        for (int i = healthPacks.Count - 1; i >= 0; --i)
            if (healthPacks[i] != null)
                Destroy(healthPacks[i].gameObject);
        timer.AddMethod(SpawnDelayMs, SpawnBots);
        if (bombPlaces != null && bombPlaces.Length > 0 && !Survival)
            timer.AddMethod(BombDelayMs, GiveBomb);
        CallRPC(StartGame, t, ct);
    }

    void SpawnBots()
    {
        foreach (PlayerView view in playerViews.Where(v => v != null && v.bot).ToList())
            InstanciateShared(view, GetPrefab(view.plType));
    }

    [RPC]
    public void StartGame(int t, int ct)
    {
        if (gameStarted)
            return;
        if (EnableLogging)
            Debug.Log(GameNames.Texts.RoundStarts);
        if (Survival)
            ResetRamps();
        if (_Loader.roundSoundsOn && !Survival && _ObsCamera != null && roundStartSounds != null && roundStartSounds.Length > 0)
            _ObsCamera.PlayOneShot(roundStartSounds.Random());
        tSpawnIndex = t;
        ctSpawnIndex = ct;
        bombDefused = false;
        bombExploded = false;
        SetTimeScale(1);
        roundTime = Survival ? SurvivalRoundSeconds : _Loader.roundMinutes * 60;
        roundStart = Time.time;
        GameStarted = true;
        ClearTrash();
        foreach (IReset prop in resets)
            if (prop != null)
                prop.Reset();
        if (localView != null && localView.team != 0)
            timer.AddMethod(SpawnDelayMs, SpawnLocalIfGone);
    }

    void ResetRamps()
    {
        round = 0;
        botAccuracy = botAccuracyBase;
        botSpawn = botSpawnBase;
        roundInterval = roundIntervalBase;
        zombieSpeedFactor = zombieSpeedFactorBase;
        zombieHealthFactor = zombieHealthFactorBase;
        botHealth = botHealthBase;
    }

    void ClearTrash()
    {
        if (trash == null)
            return;
        // Off the trash at once, so that nothing counts them before the destruction lands.
        foreach (Transform child in trash.Cast<Transform>().ToList())
        {
            child.parent = null;
            Destroy(child.gameObject);
        }
    }

    void SpawnLocalIfGone()
    {
        if (_Shared == null && localView != null)
            SpawnLocal();
    }

    // The bomb goes to a living soldier of team 1 only.
    public void GiveBomb()
    {
        if (Survival)
            return;
        List<Player> carriers =
            Players.Where(p => p != null && p.enabled && p.pv != null && p.pv.team == 1).ToList();
        if (carriers.Count == 0)
        {
            Debug.LogError(GameNames.Texts.NoBombCarrier);
            return;
        }
        Player chosen = carriers.Random();
        chosen.CallRPC(chosen.AddBomb);
    }

    [RPC]
    public void RoundDraw()
    {
        GameStarted = false;
        AnnounceResult(DrawText, GameNames.Texts.Draw, roundDrawSound);
    }

    [RPC]
    public void TerWin()
    {
        if (!gameStarted)
            return;
        GameStarted = false;
        AnnounceResult(TerWinText, GameNames.Texts.TeamOneWon, terWinSound);
        AwardLocalTeam(1);
    }

    [RPC]
    public void CTerWin()
    {
        if (!gameStarted)
            return;
        GameStarted = false;
        AnnounceResult(CTerWinText, GameNames.Texts.TeamTwoWon, cterWinSound);
        AwardLocalTeam(2);
    }

    void AnnounceResult(string shown, string logged, AudioClip sound)
    {
        LogRoundResult(logged);
        RPCPrint(shown);
        if (_Loader.roundSoundsOn && _ObsCamera != null && sound != null)
            _ObsCamera.PlayOneShot(sound);
    }

    void LogRoundResult(string result)
    {
        ++roundResults;
        Debug.Log(string.Format(GameNames.Texts.RoundResult, roundResults, result, (int)(Time.time - roundStart)));
    }

    void AwardLocalTeam(int team)
    {
        if (localView != null && localView.team == team)
            AwardLocal();
    }

    void AwardLocal()
    {
        localView.points += RoundPoints;
        SetMultiKillText(AwardText);
    }

    // Each back end delivers its own kind of view identity; the engine takes the first method of
    // a name, so its overload comes first.
    [RPC]
    public void PlayerWin(NetworkViewID id)
    {
        PlayerWin((object)id);
    }

    [RPC]
    public void PlayerWin(ParleyViewID id)
    {
        PlayerWin((object)id);
    }

    void PlayerWin(object id)
    {
        if (!gameStarted)
            return;
        GameStarted = false;
        if (EnableLogging)
            Debug.LogWarning(GameNames.Texts.SurvivorWon + id);
        if (_ObsCamera != null)
            _ObsCamera.followsKiller = false;
        LogRoundResult(GameNames.Texts.SurvivorWon.Trim());
        if (playerViews.Count(view => view != null && view.team == 2) <= 1)
            return;
        PlayerView winner = ToObject<PlayerView>(id);
        if (winner == null)
            return;
        if (_ObsCamera != null && survivorWinSound != null)
            _ObsCamera.PlayOneShot(survivorWinSound);
        ShowRoundText(winner.playerName + SurvivorWinText);
        if (winner == localView)
            AwardLocal();
    }

    void ShowRoundText(string text)
    {
        if (_Hud == null || _Hud.roundText == null)
            return;
        _Hud.roundText.text = text;
        PlayFromStart(_Hud.roundText.GetComponent<Animation>());
    }

    [RPC]
    public void SetGameStarted(bool value)
    {
        GameStarted = value;
    }

    // A newcomer's last call from the master: the results counted so far and the seconds since
    // the round started when it was sent. A joiner of the engine's networking takes its sync only
    // once its map has loaded, so the time the call took is added, and taken off the round's
    // time left, which came with the sync as well.
    [RPC]
    public void SetRoundState(int results, float elapsed, NetworkMessageInfo info)
    {
        TakeRoundState(results, elapsed, Network.time - info.timestamp);
    }

    [RPC]
    public void SetRoundState(int results, float elapsed, ParleyMessageInfo info)
    {
        TakeRoundState(results, elapsed, info == null ? 0 : ParleyNetwork.time - info.timestamp);
    }

    public const float MaxSyncDelay = 30;

    // A clock out of step gives no delay below 0 or beyond a plausible load.
    internal void TakeRoundState(int results, float elapsed, double delay)
    {
        float late = double.IsNaN(delay) ? 0 : Mathf.Clamp((float)delay, 0, MaxSyncDelay);
        roundResults = results;
        roundStart = Time.time - elapsed - late;
        if (gameStarted)
            roundTime -= late;
    }

    [RPC]
    public void NextRound(int next)
    {
        ClearTrash();
        roundTime = roundInterval;
        SetRound(next);
        timer.AddMethod(SpawnDelayMs, () => {
            if (_Shared == null && localView != null && localView.team == 2)
                SpawnLocal();
        });
        foreach (Shared shared in shareds)
            if (shared != null && shared.pv != null && shared.pv.team == 2 && shared.life < 100)
                shared.SetLife2(100);
        Debug.LogWarning(GameNames.Texts.NextRound + (_Player == null ? "nobody" : _Player.name));
        if (_Player != null && _Player.grenade != null)
            _Player.grenade.bullets = 1;
    }

    [RPC]
    public void SetRound(int value)
    {
        ShowRoundText(WaveText + value);
        if (roundSounds != null && roundSounds.Length > 0)
            PlayOneShot(roundSounds.Random());
        round = value;
    }
}
