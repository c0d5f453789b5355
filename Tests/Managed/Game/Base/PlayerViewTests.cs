using System;
using System.Collections;
using System.Linq;
using System.Reflection;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The player record: its late-joiner sync, its setters' guard, the kick vote's limits and
    // the log it hands out.
    public class PlayerViewTests
    {
        [Test]
        public void AJoinerGetsTheWholeRecord()
        {
            using (var match = new MatchFixture())
            {
                match.game.OnConnected();
                PlayerView mine = match.game.localView;
                mine.lastParleyPlayer = ParleyNetwork.player;
                mine.score = 7;
                mine.points = 300;
                mine.team = 2;
                mine.clan = "abc";
                mine.skin = 3;
                mine.deaths = 4;
                mine.OnPlConnected();
                Assert.AreEqual(7, mine.score);
                Assert.AreEqual(300, mine.points);
                Assert.AreEqual(2, mine.team);
                Assert.AreEqual("abc", mine.clan);
                Assert.AreEqual(3, mine.skin);
                Assert.AreEqual(4, mine.deaths);
                foreach (var named in new[] {new {team = 1, text = "Raiders"}, new {team = 2, text = "Guards"},
                                             new {team = 0, text = "Guards"}})
                {
                    mine.team = named.team;
                    Assert.AreEqual(named.text, mine.GetTeam(), "team " + named.team);
                }
            }
        }

        [Test]
        public void TheGuardKeepsEachRecordToItsOwnerAndTheMaster()
        {
            using (var match = new MatchFixture())
            {
                int master = ParleyNetwork.masterClient.ID;
                PlayerView other = match.Record("other", master + 1);
                int owner = master + 1;
                int third = master + 2;
                BaseProbe.FreshReportWindow();
                var cases = new[] {
                    new {method = "SetTeam", args = new object[] {1}, sender = owner, allowed = true},
                    new {method = "SetTeam", args = new object[] {2}, sender = master, allowed = true},
                    new {method = "SetTeam", args = new object[] {1}, sender = third, allowed = false},
                    new {method = "SetTeam", args = new object[] {3}, sender = owner, allowed = false},
                    new {method = "setType", args = new object[] {3}, sender = owner, allowed = true},
                    new {method = "setType", args = new object[] {4}, sender = owner, allowed = false},
                    new {method = "SetName", args = new object[] {new string('n', 32)}, sender = owner, allowed = true},
                    new {method = "SetName", args = new object[] {new string('n', 33)}, sender = owner, allowed = false},
                    new {method = "SetName", args = new object[] {"two\\nlines"}, sender = owner, allowed = true},
                    new {method = "SetName", args = new object[] {"two\nlines"}, sender = owner, allowed = false},
                    new {method = "SetName", args = new object[] {"x"}, sender = third, allowed = false},
                    new {method = "setClan", args = new object[] {new string('c', 17)}, sender = owner, allowed = false},
                    new {method = "SetVers", args = new object[] {new string('v', 17)}, sender = owner, allowed = false},
                    new {method = "SetScore", args = new object[] {50, 0}, sender = third, allowed = false},
                    new {method = "SetRank", args = new object[] {float.NaN}, sender = owner, allowed = false},
                    new {method = "Kick", args = new object[0], sender = third, allowed = false},
                    new {method = "Kick", args = new object[0], sender = master, allowed = true},
                    new {method = "SendLogTo", args = new object[] {ParleyView.Get(other).viewID}, sender = third, allowed = false},
                };
                foreach (var c in cases)
                {
                    string reason = RemoteCallRules.Check(other, c.method, c.args, c.sender);
                    Assert.AreEqual(c.allowed, reason == null, c.method + " from " + c.sender + ": " + reason);
                }
            }
        }

        // The record's own device kicks it once the votes pass half the records: the third of 5
        // and of 4, not the second of 4. The kick is the remote call, run through the guard and
        // the dispatch, which finds the record's marked method for the subclass that counts it.
        [Test]
        public void TheVoteThatPassesHalfTheRecordsKicksOnTheRecordsOwnDevice()
        {
            var cases = new[] {new {records = 5, votes = 3, kicks = 1}, new {records = 4, votes = 3, kicks = 1},
                               new {records = 4, votes = 2, kicks = 0}};
            foreach (var c in cases)
            {
                using (var match = new MatchFixture())
                {
                    BaseProbe.RegisterRuntimeScript(typeof(KickCountingRecord));
                    int own = ParleyNetwork.player.ID;
                    GameObject holder = match.Make("mine");
                    ParleyView view = holder.AddComponent<ParleyView>();
                    view.viewID = new ParleyViewID(1, ParleyNetwork.player);
                    ParleyNetwork.networkingPeer.parleyViews[view.viewID.ID] = view;
                    var mine = holder.AddComponent<KickCountingRecord>();
                    mine.playerName = "mine";
                    match.game.playerViews.Add(mine);
                    for (int i = 1; i < c.records; ++i)
                        match.Record("other " + i, own + i);
                    for (int i = 0; i < c.votes; ++i)
                        mine.VoteKick("other " + (i + 1));
                    string what = c.votes + " of " + c.records;
                    Assert.IsTrue(mine.IsMine, what);
                    Assert.AreEqual(c.kicks, mine.kicks, what);
                }
            }
        }

        // A voter counts once per record, under its own record's name.
        [Test]
        public void AVoteCountsOncePerSenderUnderItsOwnName()
        {
            using (var match = new MatchFixture())
            {
                int master = ParleyNetwork.masterClient.ID;
                PlayerView target = match.Record("target", master + 1);
                match.Record("voter", master + 2);
                var args = new object[] {"target"};
                Assert.IsNull(RemoteCallRules.Check(target, "VoteKick", args, master + 2));
                Assert.AreEqual("voter", args[0], "the sender's own name");
                BaseProbe.FreshReportWindow();
                Assert.IsNotNull(RemoteCallRules.Check(target, "VoteKick", new object[] {"x"}, master + 2), "a second vote");
                Assert.IsNotNull(RemoteCallRules.Check(target, "VoteKick", new object[] {"x"}, master + 5), "no record");
                target.VoteKick("voter");
                Assert.AreEqual(1, target.kickVotes);
            }
        }

        [Test]
        public void TheLogGoesOnceAMinuteWithItsSecretsMasked()
        {
            using (var match = new MatchFixture(l => l.playerPassword = "hunter2"))
            {
                int master = ParleyNetwork.masterClient.ID;
                PlayerView other = match.Record("other", master + 1);
                int now = 0;
                PlayerView.tickCount = () => now;
                try
                {
                    object id = ParleyView.Get(other).viewID;
                    Assert.IsNull(RemoteCallRules.Check(other, "SendLogTo", new object[] {id}, master));
                    now = 59000;
                    BaseProbe.FreshReportWindow();
                    Assert.IsNotNull(RemoteCallRules.Check(other, "SendLogTo", new object[] {id}, master));
                    now = 60000;
                    Assert.IsNull(RemoteCallRules.Check(other, "SendLogTo", new object[] {id}, master));
                }
                finally
                {
                    PlayerView.tickCount = () => Environment.TickCount;
                }
                string masked = PlayerView.MaskSecrets("GET /login?name=ana&password=hunter2&signature=0badf00d&x=1");
                Assert.IsFalse(masked.Contains("hunter2"), masked);
                Assert.IsFalse(masked.Contains("0badf00d"), masked);
                Assert.IsTrue(masked.Contains("&x=1"), masked);
            }
        }

        [Test]
        public void TheCountdownAndTheSameScoreStillUpdatePoints()
        {
            using (var match = new MatchFixture())
            {
                PlayerView mine = match.Record("mine", 1);
                match.game.localView = mine;
                mine.SetScore(47, 10);
                mine.SetScore(47, 20);
                Assert.AreEqual(47, mine.score);
                Assert.AreEqual(20, mine.points);
            }
        }

        // A request for the log, received as Parley delivers it with a view identity, reaches the
        // record and sends this device's lines, masked, to the requester's owner.
        [Test]
        public void ALogRequestReceivedOnParleySendsTheMaskedLinesToTheRequester()
        {
            using (var match = new MatchFixture(l => l.playerPassword = "hunter2"))
            {
                PlayerView mine = match.Record("mine", ParleyNetwork.masterClient.ID);
                ParleyView view = ParleyView.Get(mine);
                ParleyNetwork.networkingPeer.parleyViews[view.viewID.ID] = view;
                try
                {
                    match.loader.OnLogMessage("asked with signature=0badf00d", "at hunter2", LogType.Warning);
                    var call = new Hashtable {
                        {(byte)0, view.viewID.ID}, {(byte)3, "SendLogTo"}, {(byte)4, new object[] {view.viewID}},
                    };
                    string console = BaseProbe.Console(() => ParleyNetwork.networkingPeer.ExecuteRPC(call, ParleyNetwork.player));
                    Assert.IsTrue(console.Contains("asked with signature=*** | at ***"), console);
                }
                finally
                {
                    ParleyNetwork.networkingPeer.parleyViews.Remove(view.viewID.ID);
                }
            }
        }

        // A method a peer may call must carry the remote mark, or Parley finds no remote method;
        // nothing else may carry it.
        [Test]
        public void ExactlyTheRecordsRemoteTargetsAreMarkedRemotelyCallable()
        {
            string[] targets = {
                "Kick", "Log", "SendLogTo", "SendLogTo", "SetBot", "SetKamikaze", "SetName", "SetPlayerDeaths", "SetRank",
                "SetRegistered", "SetScore", "SetSkin", "SetTeam", "SetVers", "VoteKick", "setClan", "setType",
            };
            const BindingFlags declared = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                          BindingFlags.DeclaredOnly;
            string[] marked = typeof(PlayerView).GetMethods(declared).Where(m => m.IsDefined(typeof(RPC), false))
                                  .Select(m => m.Name).OrderBy(n => n, StringComparer.Ordinal).ToArray();
            Assert.AreSequenceEqual(targets, marked);
        }
    }

    // A record that counts its kicks instead of leaving the room.
    public class KickCountingRecord : PlayerView
    {
        public int kicks;

        public override void Kick()
        {
            ++kicks;
        }
    }
}
