using System.Collections.Generic;
using System.Linq;
using VektuEngine;

// The local player's entry into the match, the master's view identities, the whole match sent
// to every newcomer, the team choice and the match end's sounds.
public partial class Game
{
    public const int ViewIdCount = 100;
    public const float LateSpawnSeconds = 260;
    const string ConnectedText = "Match: connected";
    const string ServerStartedText = "Match: server started";
    const string LeftRoomText = "Match: left the room ";
    const string NewMasterText = " is the master now";
    const string MatchWonText = "You won the match!";
    const string NoRecordText = "Match: the record prefab makes no PlayerView; this player is not listed.";

    // The number of AddViewId calls taken this match: the guard refuses more than one pool.
    int viewIdsReceived;
    // The setting calls the master's guard let through on this device, and whether the last
    // call of a newcomer's sync has come.
    int settingCallsFromMaster;
    bool joinSynced;

    internal int ViewIdsReceived
    {
        get { return viewIdsReceived; }
    }

    internal int SettingCallsFromMaster
    {
        get { return settingCallsFromMaster; }
    }

    internal bool JoinSynced
    {
        get { return joinSynced; }
    }

    // Called by the guard for each call of the master it let through on another device.
    internal void TakeMasterCall(string method)
    {
        if (method == nameof(SetRoundState))
            joinSynced = true;
        else if (MatchCallRules.IsSetting(method))
            ++settingCallsFromMaster;
    }

    void OnJoinedRoom()
    {
        OnConnected();
    }

    void OnConnectedToServer()
    {
        OnConnected();
    }

    void OnServerInitialized()
    {
        if (EnableLogging)
            print(ServerStartedText);
        OnConnected();
    }

    void OnLeftRoom()
    {
        if (EnableLogging)
            print(LeftRoomText + name);
        lockCursor = false;
        Application.LoadLevel(0);
    }

    // A second connection callback makes no second record. On the engine's networking a joiner
    // whose connection is still being made waits for it: OnConnectedToServer comes once it
    // stands, and nothing can be network-instantiated before.
    public void OnConnected()
    {
        if (localView != null || (vektu && Network.peerType == NetworkPeerRole.Unconnected))
            return;
        if (EnableLogging)
            Debug.LogWarning(ConnectedText);
        if (_GameGui != null)
            _GameGui.enabled = true;
        MakeLocalRecord();
        if (!vektu || !Network.isServer)
            return;
        for (int i = 0; i < ViewIdCount; ++i)
            CallRPCBuffered(nameof(AddViewId), new object[] {Network.AllocateViewID()});
        CallRPCBuffered(nameof(MakeGlass), new object[0]);
    }

    // Without a record the match goes on, but this player is not listed.
    void MakeLocalRecord()
    {
        GameObject made = playerViewPrefab == null
                              ? null
                              : NetworkInstantiate(playerViewPrefab, Vector3.zero, Quaternion.identity, 0) as GameObject;
        localView = made == null ? null : made.GetComponent<PlayerView>();
        if (localView == null)
        {
            Debug.LogError(NoRecordText);
            return;
        }
        localView.CallRPC(localView.SetName, _Loader.playerName);
    }

    [RPC]
    public void AddViewId(NetworkViewID id)
    {
        ++viewIdsReceived;
        viewIdPool.Push(id);
    }

    public override void OnPlConnected()
    {
        CallRPCTo(CheckGameName, _Loader.mapPath);
        CallRPCTo(EnableMod, _Loader.custom);
        CallRPCTo(EnableSurvival, _Loader.survival);
        CallRPCTo(EnableZombieMatch, _Loader.zombieMatch);
        CallRPCTo(TeamDeathMatch, _Loader.teamDeathMatch);
        CallRPCTo(SetAIM, aim);
        CallRPCTo(TurnLightsOn, lightsOn);
        CallRPCTo(SetBotAccuracy, botAccuracy);
        CallRPCTo(SetBotHeath, botHealth);
        CallRPCTo(SetRoundInterval, roundInterval);
        CallRPCTo(SetPlayerHealth, playerHealth);
        CallRPCTo(SetHealthSpawn, healthSpawn);
        if (Survival)
            CallRPCTo(nameof(SetRound), new object[] {round});
        CallRPCTo(SetBotSpawn, botSpawn);
        CallRPCTo(SetLimitHealth, limitHealth);
        CallRPCTo(SetSurvFattys, survFattys);
        CallRPCTo(SetSurvTerr, survTerr);
        CallRPCTo(SetSurvKamikazes, survKamikazes);
        CallRPCTo(SetAlowTeams, allowTeams);
        CallRPCTo(SetSurvMonsters, survMonsters);
        CallRPCTo(SetMatrix, matrix);
        CallRPCTo(SetMatrixThresold, matrixThreshold);
        CallRPCTo(Enable3NdCam, thirdPersonCam);
        CallRPCTo(EnableZombieMode, _Loader.zombieMode);
        CallRPCTo(EnableShootThroughWalls, shootThroughWalls);
        CallRPCTo(SetZombieDamageFactor, zombieDamageFactor);
        CallRPCTo(SetZombieSpeedFactor, zombieSpeedFactor);
        CallRPCTo(SetPlayerSpeedFactor, playerSpeedFactor);
        CallRPCTo(SetZombieHealthFactor, zombieHealthFactor);
        CallRPCTo(nameof(SetGameStarted), new object[] {gameStarted});
        CallRPCTo(SetGameSettings3, _Loader.roundMinutes, roundTime, timeScale);
        CallRPCTo(SetCTScore, ctScore);
        CallRPCTo(SetTScore, tScore);
        CallRPCTo(SetSlowDown, slowDown);
        CallRPCTo(SetMapScale, mapScale);
        CallRPCTo(setShowEnemyOnRadar, showEnemyOnRadar);
        CallRPCTo(SetEnableHealing, enableHealing);
        CallRPCTo(SetEnableScope, enableScope);
        // The settings leave the newcomer without the match's count of results and the running
        // round's start, by which it numbers and times the rounds as everyone else does.
        CallRPCTo(nameof(SetRoundState), new object[] {roundResults, Time.time - roundStart});
    }

    public void OnTeamSelected()
    {
        if (_Shared != null)
            _Shared.NetworkDestroy();
        if (localView == null || localView.team == 0)
            return;
        if (SpawnsAtOnce())
        {
            SpawnLocal();
            return;
        }
        if (teamSelected || !(Time.time - _Loader.lastSpawnTime > LateSpawnSeconds))
            return;
        teamSelected = true;
        _Loader.lastSpawnTime = Time.time;
        SpawnLocal();
    }

    // Only the master can be alone: a joiner holding nothing but its own records has not had the
    // master's records and round yet, and may be choosing in the middle of a round.
    bool SpawnsAtOnce()
    {
        bool alone = Master && playerViews.All(view => view != null && view.IsMine);
        return (alone && !gameStarted) || offlineMode || TeamDeathMatchMode || (Survival && localView.team == 1);
    }

    void SpawnLocal()
    {
        InstanciateShared(localView, GetPrefab(localView.plType));
    }

    void OnMasterClientSwitched(ParleyPlayer newMaster)
    {
        resetPending = false;
        if (ParleyNetwork.isMasterClient && newMaster != null)
            RpcKillText(newMaster.name + NewMasterText);
    }

    [RPC]
    public void resetScore()
    {
        List<PlayerView> humans = playerViews.Where(view => view != null && !view.bot).ToList();
        if (humans.Count <= 3)
            PlayOneShot(matchLostSound);
        else
        {
            PlayerView best = playerViews.Where(view => view != null).OrderByDescending(view => view.score).First();
            if (best == localView)
            {
                ReportMatchWon();
                PlayOneShot(matchWonSound);
                if (_Hud != null)
                    _Hud.CenterText(MatchWonText);
            }
            else
                PlayOneShot(matchLostSound);
        }
        foreach (PlayerView view in playerViews)
        {
            if (view == null)
                continue;
            view.score = 0;
            view.deaths = 0;
        }
    }

    void ReportMatchWon()
    {
        Shared.PHPKill(0, 0, true);
    }

    public void LostTieWinSound()
    {
        if (playerViews.Count < 2 || localView == null || localView.score <= 0)
            return;
        int mine = localView.score;
        int best = playerViews.Where(view => view != null && view != localView).Select(view => view.score)
                       .DefaultIfEmpty(int.MinValue).Max();
        if (best == mine && leadState != 1)
        {
            leadState = 1;
            PlayOneShot(roundTieSound);
        }
        else if (best > mine && leadState != 0)
        {
            leadState = 0;
            PlayOneShot(roundLostSound);
        }
        else if (best < mine && leadState != 2)
        {
            leadState = 2;
            PlayOneShot(roundWonSound);
        }
    }
}
