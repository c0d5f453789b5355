using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Hostages in a match: picked up by a team 2 soldier beside them, saved by the master near
    // team 2's spawn, back at the start each round, a joiner told who leads them and whether they
    // are saved, and the guard in front of their calls and state packets.
    public class HostageTests
    {
        const int RemoteActor = 2;
        static int hostages;

        static void InMatch(Action<WeaponFixture> test, Action<Loader> configure = null)
        {
            BaseProbe.RegisterRuntimeScript(typeof(Hostage));
            using (var fixture = new WeaponFixture(configure))
                test(fixture);
        }

        static Hostage MakeHostage(WeaponFixture fixture, Vector3 at)
        {
            Hostage hostage = MapPropTests.Prop<Hostage>(fixture, "Hostage " + ++hostages, at);
            hostage.startPos = at;
            return hostage;
        }

        static Player Soldier(WeaponFixture fixture, string name, int actor, int team, Vector3 at, bool local = false)
        {
            PlayerView record = local ? fixture.characters.localRecord : fixture.Record(name, actor, team);
            record.team = team;
            Player soldier = local ? fixture.LocalSoldier(at) : fixture.Soldier(record, actor, at);
            soldier.life = 100;
            return soldier;
        }

        [Test]
        public void ATeam2SoldierBesideAFreeHostageOnATouchDevicePicksItUp()
        {
            var cases = new[] {
                new {what = "team 2 beside it on a touch device", team = 2, distance = 1.5f, touch = true, e = false, mode = "bomb", taken = false, follows = true},
                new {what = "team 2 on a desktop pressing E", team = 2, distance = 1.5f, touch = false, e = true, mode = "bomb", taken = false, follows = true},
                new {what = "team 2 on a desktop without E", team = 2, distance = 1.5f, touch = false, e = false, mode = "bomb", taken = false, follows = false},
                new {what = "team 1", team = 1, distance = 1.5f, touch = true, e = false, mode = "bomb", taken = false, follows = false},
                new {what = "2 away", team = 2, distance = 2f, touch = true, e = false, mode = "bomb", taken = false, follows = false},
                new {what = "already led by another", team = 2, distance = 1.5f, touch = true, e = false, mode = "bomb", taken = true, follows = false},
                new {what = "survival", team = 2, distance = 1.5f, touch = true, e = false, mode = "survival", taken = false, follows = false},
                new {what = "team deathmatch", team = 2, distance = 1.5f, touch = true, e = false, mode = "deathmatch", taken = false, follows = false},
            };
            foreach (var c in cases)
            {
                InMatch(fixture => {
                    Hostage hostage = MakeHostage(fixture, new Vector3(3, 0, 3));
                    Player other = Soldier(fixture, "Other", RemoteActor, 2, new Vector3(3, 0, 4));
                    if (c.taken)
                        hostage.rescuer = other;
                    Player local = Soldier(fixture, null, fixture.LocalActor, c.team, new Vector3(3 + c.distance, 0, 3), true);
                    fixture.sent.Clear();
                    var keys = new ScriptedInputSource();
                    if (c.e)
                        keys.Press(KeyCode.E);
                    GameInput.source = keys;
                    try
                    {
                        hostage.Update();
                    }
                    finally
                    {
                        GameInput.source = null;
                    }
                    Assert.AreEqual(c.follows ? 1 : 0, fixture.Count("Hostage.SetTarget"), c.what);
                    Shared expected = c.follows ? local : (c.taken ? other : null);
                    Assert.IsTrue(ReferenceEquals(expected, hostage.rescuer) || (expected == null && hostage.rescuer == null), c.what + ": the leader");
                }, loader => {
                    loader.android = c.touch;
                    loader.survival = c.mode == "survival";
                    loader.teamDeathMatch = c.mode == "deathmatch";
                });
            }
        }

        // Within 5 of team 2's spawn of the round the master saves it once; the round brings it
        // back where it started, without a leader.
        [Test]
        public void TheMasterSavesAHostageNearTeam2sSpawnOnceAndTheRoundBringsItBack()
        {
            InMatch(fixture => {
                GameObject spawn = fixture.Make("Team 2 spawn");
                spawn.transform.position = new Vector3(10, 0, 10);
                fixture.game.ctSpawns = new[] {spawn};
                fixture.game.cachedAudio = fixture.game.gameObject.AddComponent<AudioSource>();
                Hostage hostage = MakeHostage(fixture, new Vector3(0, 0, 0));
                hostage.savedSound = AudioClip.Create("saved", 100, 1, 8000, false, false);
                hostage.Start();
                Assert.IsTrue(fixture.game.hostages.Contains(hostage));
                Assert.IsTrue(fixture.game.resets.Contains(hostage));
                hostage.rescuer = Soldier(fixture, "Rescuer", RemoteActor, 2, new Vector3(9, 0, 9));
                fixture.sent.Clear();
                hostage.Update();
                Assert.AreEqual(0, fixture.Count("Hostage.Save"), "far from the spawn");
                hostage.transform.position = new Vector3(10, 0, 5.1f);
                string log = BaseProbe.Console(hostage.Update);
                Assert.AreEqual(1, fixture.Count("Hostage.Save"));
                Assert.IsTrue(hostage.saved);
                Assert.IsFalse(hostage.gameObject.active, "gone once saved");
                Assert.IsTrue(log.Contains("Hostage: \"" + hostage.name + "\" saved"), log);
                Assert.IsTrue(ReferenceEquals(hostage.savedSound, fixture.game.cachedAudio.clip));
                hostage.Update();
                Assert.AreEqual(1, fixture.Count("Hostage.Save"), "saved once");
                Assert.IsTrue(Hostage.AllSaved(fixture.game.hostages));
                fixture.game.resets.ForEach(reset => reset.Reset());
                Assert.IsFalse(hostage.saved);
                Assert.IsTrue(hostage.gameObject.active);
                Assert.IsTrue(hostage.rescuer == null);
                Assert.AreEqual(Vector3.zero, hostage.transform.position);
                Assert.IsNotNull(hostage.agent, "a new agent at the start");
                Assert.IsFalse(Hostage.AllSaved(fixture.game.hostages));
            });
        }

        [Test]
        public void EveryHostageSavedWinsOnlyWithHostages()
        {
            InMatch(fixture => {
                Hostage first = MakeHostage(fixture, Vector3.zero);
                Hostage second = MakeHostage(fixture, Vector3.one);
                Assert.IsFalse(Hostage.AllSaved(new List<Hostage>()), "no hostages");
                Assert.IsFalse(Hostage.AllSaved(null));
                first.saved = true;
                Assert.IsFalse(Hostage.AllSaved(new List<Hostage> {first, second}), "one of two");
                second.saved = true;
                Assert.IsTrue(Hostage.AllSaved(new List<Hostage> {first, second}));
            });
        }

        // The master tells a joiner who leads a hostage and whether it is saved.
        [Test]
        public void AJoinerIsToldTheLeaderAndTheSavedState()
        {
            InMatch(fixture => {
                Hostage led = MakeHostage(fixture, Vector3.zero);
                Hostage alone = MakeHostage(fixture, Vector3.one);
                Player rescuer = Soldier(fixture, "Rescuer", RemoteActor, 2, new Vector3(1, 0, 0));
                led.rescuer = rescuer;
                alone.saved = true;
                var sent = new List<string>();
                Func<MonoBehaviour, string, object[], int, string> filter = NetworkingPeer.remoteCallFilter;
                NetworkingPeer.remoteCallFilter = (target, method, args, sender) => {
                    sent.Add(target.name + "." + method + "(" + (args[0] is bool ? args[0].ToString() : ((ParleyViewID)args[0]).ID.ToString()) + ")");
                    return "caught";
                };
                try
                {
                    led.lastParleyPlayer = alone.lastParleyPlayer = ParleyNetwork.player;
                    led.OnPlConnected();
                    alone.OnPlConnected();
                }
                finally
                {
                    NetworkingPeer.remoteCallFilter = filter;
                }
                int rescuerView = ParleyView.Get(rescuer).viewID.ID;
                Assert.AreSequenceEqual(new[] {led.name + ".SetTarget(" + rescuerView + ")", led.name + ".Save(False)", alone.name + ".Save(True)"},
                                        sent.ToArray());
            });
        }

        [Test]
        public void TheGuardLetsALivingTeam2SoldierBesideItLeadAndOnlyTheMasterSave()
        {
            InMatch(fixture => {
                Hostage hostage = MakeHostage(fixture, new Vector3(0, 0, 0));
                Player near = Soldier(fixture, "Near", RemoteActor, 2, new Vector3(2.5f, 0, 0));
                Player far = Soldier(fixture, "Far", RemoteActor + 1, 2, new Vector3(3.5f, 0, 0));
                Player enemy = Soldier(fixture, "Enemy", RemoteActor + 2, 1, new Vector3(1, 0, 0));
                Player dead = Soldier(fixture, "Dead", RemoteActor + 3, 2, new Vector3(1, 0, 1));
                dead.life = 0;
                int master = fixture.LocalActor;
                Func<Shared, object> id = s => ParleyView.Get(s).viewID;
                var cases = new[] {
                    new {what = "the soldier's controller", method = "SetTarget", args = new[] {id(near)}, sender = RemoteActor, passes = true},
                    new {what = "someone else for him", method = "SetTarget", args = new[] {id(near)}, sender = RemoteActor + 1, passes = false},
                    new {what = "3.5 away", method = "SetTarget", args = new[] {id(far)}, sender = RemoteActor + 1, passes = false},
                    new {what = "team 1", method = "SetTarget", args = new[] {id(enemy)}, sender = RemoteActor + 2, passes = false},
                    new {what = "a dead soldier", method = "SetTarget", args = new[] {id(dead)}, sender = RemoteActor + 3, passes = false},
                    new {what = "the master telling a joiner", method = "SetTarget", args = new[] {id(far)}, sender = master, passes = true},
                    new {what = "no view", method = "SetTarget", args = new object[] {7}, sender = master, passes = false},
                    new {what = "the master saves", method = "Save", args = new object[] {true}, sender = master, passes = true},
                    new {what = "a player saves", method = "Save", args = new object[] {true}, sender = RemoteActor, passes = false},
                    new {what = "no state", method = "Save", args = new object[] {1}, sender = master, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(hostage, c.method, c.args, c.sender) == null, c.what);
                hostage.rescuer = near;
                Assert.IsNotNull(RemoteCallRules.Check(hostage, "SetTarget", new[] {id(far)}, master), "never taken over");
                Assert.IsNull(RemoteCallRules.Check(hostage, "SetTarget", new[] {id(near)}, RemoteActor), "the same leader again");
            });
        }

        // Packets come from the master only, with a finite place within the map.
        [Test]
        public void AStatePacketFromAnotherOrToNowhereIsDropped()
        {
            InMatch(fixture => {
                Hostage hostage = MakeHostage(fixture, new Vector3(1, 0, 1));
                var cases = new[] {
                    new {what = "not from the master", at = new Vector3(2, 0, 2), sender = RemoteActor, reason = "master"},
                    new {what = "not finite", at = new Vector3(float.NaN, 0, 2), sender = fixture.LocalActor, reason = "finite"},
                    new {what = "infinite", at = new Vector3(2, float.PositiveInfinity, 2), sender = fixture.LocalActor, reason = "finite"},
                    new {what = "outside the map", at = new Vector3(500, 0, 2), sender = fixture.LocalActor, reason = "outside the map"},
                    new {what = "the master within the map", at = new Vector3(2, 0, 2), sender = fixture.LocalActor, reason = (string)null},
                };
                foreach (var c in cases)
                {
                    string log = BaseProbe.Console(() => hostage.Receive(c.at, c.sender));
                    if (c.reason == null)
                        Assert.IsFalse(log.Contains("dropped"), c.what + ": " + log);
                    else
                        Assert.IsTrue(log.Contains("dropped") && log.Contains(c.reason), c.what + ": " + log);
                }
            });
        }
    }
}
