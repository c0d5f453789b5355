using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The local player's record, the whole match sent to a joiner in order, and the lead sounds.
    public class GameJoinTests
    {
        static readonly string[] bombGameCalls = {
            "CheckGameName", "EnableMod", "EnableSurvival", "EnableZombieMatch", "TeamDeathMatch", "SetAIM",
            "TurnLightsOn", "SetBotAccuracy", "SetBotHeath", "SetRoundInterval", "SetPlayerHealth", "SetHealthSpawn",
            "SetBotSpawn", "SetLimitHealth", "SetSurvFattys", "SetSurvTerr", "SetSurvKamikazes", "SetAlowTeams",
            "SetSurvMonsters", "SetMatrix", "SetMatrixThresold", "Enable3NdCam", "EnableZombieMode",
            "EnableShootThroughWalls", "SetZombieDamageFactor", "SetZombieSpeedFactor", "SetPlayerSpeedFactor",
            "SetZombieHealthFactor", "SetGameStarted", "SetGameSettings3", "SetCTScore", "SetTScore", "SetSlowDown",
            "SetMapScale", "setShowEnemyOnRadar", "SetEnableHealing", "SetEnableScope",
        };

        [Test]
        public void AJoinerGetsEverySettingInOrderAndTheRoundOnlyInSurvival()
        {
            foreach (bool survival in new[] {false, true})
            {
                using (var match = new MatchFixture(l => l.survival = survival))
                {
                    match.game.lastParleyPlayer = ParleyNetwork.player;
                    match.game.round = 3;
                    match.calls.Clear();
                    match.game.OnPlConnected();
                    var expected = new List<string>(bombGameCalls);
                    if (survival)
                        expected.Insert(12, "SetRound");
                    expected.Add("SetRoundState");
                    Assert.AreSequenceEqual(expected.ToArray(), match.calls.ToArray(), survival ? "survival" : "bomb game");
                    Assert.AreEqual(3, match.game.round);
                }
            }
        }

        // What the master's guard let through is counted when it is a setting; the sync has come
        // whole with its last call, the round state, and only then.
        [Test]
        public void TheMastersSettingCallsAreCountedUntilTheSyncsLastCall()
        {
            using (var match = new MatchFixture())
            {
                foreach (string other in new[] {"AddViewId", "MakeGlass", "Chat", "SetName", "RpcKillText"})
                    match.game.TakeMasterCall(other);
                Assert.AreEqual(0, match.game.SettingCallsFromMaster, "no setting among them");
                for (int i = 0; i < bombGameCalls.Length; ++i)
                {
                    Assert.IsFalse(match.game.JoinSynced, "before " + bombGameCalls[i]);
                    match.game.TakeMasterCall(bombGameCalls[i]);
                }
                match.game.TakeMasterCall("SetRound");
                Assert.AreEqual(bombGameCalls.Length + 1, match.game.SettingCallsFromMaster);
                Assert.IsFalse(match.game.JoinSynced, "the round state comes last");
                match.game.TakeMasterCall("SetRoundState");
                Assert.AreEqual(bombGameCalls.Length + 1, match.game.SettingCallsFromMaster, "no setting");
                Assert.IsTrue(match.game.JoinSynced);
            }
        }

        // In a running round with other players a late spawn comes once per match and at most once
        // in 260 s on this device, the first of a run granted; each spawn here has no character
        // prefab, which the spawn reports.
        [Test]
        public void ALateSpawnComesOncePerMatchAndOnceIn260Seconds()
        {
            using (var match = new MatchFixture())
            {
                match.game.localView = match.Record("Mine", 1);
                match.game.localView.team = 1;
                match.Record("Other", 2).team = 2;
                match.game.gameStarted = true;
                match.game.soldierPrefab = null;
                Assert.AreEqual(float.MinValue, match.loader.lastSpawnTime, "a run starts with no late spawn behind it");
                float now = Time.time;
                var steps = new[] {
                    new {last = float.MinValue, selected = false, spawns = true, what = "the first of the run"},
                    new {last = now, selected = true, spawns = false, what = "a second one in the same match"},
                    new {last = now - 100, selected = false, spawns = false, what = "a new match 100 s later"},
                    new {last = now - 261, selected = false, spawns = true, what = "a new match 261 s later"},
                };
                ParleyNetwork.offlineMode = false;
                try
                {
                    foreach (var step in steps)
                    {
                        match.loader.lastSpawnTime = step.last;
                        match.game.teamSelected = step.selected;
                        string console = BaseProbe.Console(match.game.OnTeamSelected);
                        Assert.AreEqual(step.spawns, console.Contains("no character is spawned"), step.what + ": " + console);
                        Assert.AreEqual(step.selected || step.spawns, match.game.teamSelected, step.what);
                        Assert.AreEqual(step.spawns ? Time.time : step.last, match.loader.lastSpawnTime, step.what);
                    }
                }
                finally
                {
                    ParleyNetwork.offlineMode = true;
                }
            }
        }

        // A joiner whose master has sent nothing yet holds only its own record and sees no round:
        // it is not alone, so its choice takes the late spawn's road, which the master does not.
        [Test]
        public void OnlyTheMasterHoldingAllRecordsSpawnsAtOnceOutsideARound()
        {
            using (var match = new MatchFixture())
            {
                match.game.localView = match.Record("Mine", 1);
                match.game.localView.team = 2;
                match.game.soldierPrefab = null;
                NetworkingPeer peer = ParleyNetwork.networkingPeer;
                ParleyPlayer master = peer.masterClient;
                ParleyNetwork.offlineMode = false;
                try
                {
                    foreach (bool isMaster in new[] {true, false})
                    {
                        peer.masterClient = isMaster ? peer.mLocalActor : new ParleyPlayer(false, 7, "host");
                        match.game.teamSelected = false;
                        match.loader.lastSpawnTime = Time.time;
                        string console = BaseProbe.Console(match.game.OnTeamSelected);
                        Assert.AreEqual(isMaster, console.Contains("no character is spawned"), "master " + isMaster + ": " + console);
                        Assert.IsFalse(match.game.teamSelected, "master " + isMaster);
                    }
                }
                finally
                {
                    peer.masterClient = master;
                    ParleyNetwork.offlineMode = true;
                }
            }
        }

        [Test]
        public void OnConnectedMakesTheNamedLocalRecord()
        {
            using (var match = new MatchFixture(l => l.playerName = "ana"))
            {
                match.game.OnConnected();
                Assert.IsNotNull(match.game.localView);
                Assert.AreEqual("ana", match.game.localView.playerName);
                Assert.AreEqual("ana", match.game.localView.name);
                Assert.IsTrue(match.game.localView.IsMine);
            }
        }

        [Test]
        public void WithoutARecordPrefabTheErrorSaysSo()
        {
            using (var match = new MatchFixture())
            {
                match.game.playerViewPrefab = null;
                string console = BaseProbe.Console(match.game.OnConnected);
                Assert.IsNull(match.game.localView);
                Assert.IsTrue(console.Contains("this player is not listed"), console);
            }
        }

        // Each sound plays once per change of standing; behind first is silent.
        [Test]
        public void TheLeadStateFollowsTheBestOtherScore()
        {
            using (var match = new MatchFixture())
            {
                PlayerView mine = match.Record("Mine", 1);
                PlayerView other = match.Record("Other", 2);
                match.game.localView = mine;
                var steps = new[] {
                    new {mine = 0, other = 0, lead = 0},
                    new {mine = 1, other = 2, lead = 0},
                    new {mine = 2, other = 2, lead = 1},
                    new {mine = 3, other = 2, lead = 2},
                    new {mine = 3, other = 5, lead = 0},
                };
                foreach (var step in steps)
                {
                    other.score = step.other;
                    mine.SetScore(step.mine, 0);
                    Assert.AreEqual(step.lead, match.game.leadState, step.mine + " against " + step.other);
                }
            }
        }

        [Test]
        public void ResetScoreClearsEveryRecord()
        {
            using (var match = new MatchFixture())
            {
                PlayerView a = match.Record("A", 1);
                PlayerView b = match.Record("B", 2);
                a.score = 50;
                b.deaths = 4;
                match.game.localView = a;
                match.game.resetScore();
                Assert.AreEqual(0, a.score);
                Assert.AreEqual(0, b.deaths);
            }
        }
    }
}
