using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The zombie in a match: its state sent only when it changes, attacks once a second on a
    // target in reach and in front, its damage by the match's factors, standing still while it
    // sighs, the small zombie slowed after a hit, a joiner brought up to date, and the guard.
    public class MonsterTests
    {
        const int RemoteActor = 2;
        static int views = 700;

        static void InMatch(Action<WeaponFixture> test)
        {
            BaseProbe.RegisterRuntimeScript(typeof(Monster));
            using (var fixture = new WeaponFixture())
            {
                try
                {
                    test(fixture);
                }
                finally
                {
                    GameInput.source = null;
                    Bs.fireInput = false;
                }
            }
        }

        // A zombie of a record, its model animated with a sigh of a second.
        static Monster Zombie(WeaponFixture fixture, PlayerView record, int actor, Vector3 at, PlType type = PlType.Monster)
        {
            record.plType = type;
            GameObject holder = fixture.Make(record.playerName + " zombie");
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + ++views % 400, null);
            holder.AddComponent<CharacterController>();
            GameObject view = fixture.Make(record.playerName + " zombie view");
            view.transform.parent = holder.transform;
            Monster monster = holder.AddComponent<Monster>();
            monster.cam = view.AddComponent<Bs>();
            GameObject model = fixture.Make(record.playerName + " zombie model");
            model.transform.parent = holder.transform;
            model.AddComponent<Animation>().AddClip(WeaponFixture.Clip(1), GameNames.Clips.MonsterSight);
            monster.model = model.AddComponent<Bs>();
            holder.transform.position = at;
            monster.SetPlayerView(ParleyView.Get(record).viewID);
            monster.nextSighTime = float.MaxValue;
            monster.life = 100;
            return monster;
        }

        static Monster LocalZombie(WeaponFixture fixture, Vector3 at)
        {
            Monster monster = Zombie(fixture, fixture.characters.localRecord, fixture.LocalActor, at);
            Bs._Shared = monster;
            return monster;
        }

        [Test]
        public void AStandingHumanZombieSendsItsStateOnce()
        {
            InMatch(fixture => {
                Monster monster = LocalZombie(fixture, Vector3.zero);
                GameInput.source = new ScriptedInputSource();
                for (int frame = 0; frame < 5; ++frame)
                {
                    monster.UpdateInput();
                    monster.UpdateOther();
                }
                Assert.AreEqual(Monster.StateStand, monster.state);
                Assert.AreEqual(1, fixture.Count("Monster.SetState"), "once, not every frame");
                var keys = new ScriptedInputSource();
                keys.Press(KeyCode.Up);
                GameInput.source = keys;
                monster.UpdateInput();
                monster.UpdateOther();
                Assert.AreEqual(Monster.StateRun, monster.state);
                Assert.AreEqual(2, fixture.Count("Monster.SetState"), "again when it changes");
            });
        }

        // Within stopDistance and 50 degrees of its facing only, and no sooner than a second.
        [Test]
        public void AnAttackHitsOnlyATargetInReachAndInFrontAndComesOnceASecond()
        {
            var cases = new[] {
                new {what = "in front", at = new Vector3(0, 0, 1.5f), hit = true},
                new {what = "40 degrees aside", at = Quaternion.Euler(0, 40, 0) * new Vector3(0, 0, 1.5f), hit = true},
                new {what = "60 degrees aside", at = Quaternion.Euler(0, 60, 0) * new Vector3(0, 0, 1.5f), hit = false},
                new {what = "behind", at = new Vector3(0, 0, -1.5f), hit = false},
                new {what = "beyond reach", at = new Vector3(0, 0, 2.5f), hit = false},
            };
            foreach (var c in cases)
            {
                InMatch(fixture => {
                    fixture.characters.localRecord.team = 1;
                    Monster monster = LocalZombie(fixture, Vector3.zero);
                    monster.stopDistance = 2;
                    PlayerView record = fixture.Record("Target", RemoteActor, 2);
                    Player target = fixture.Soldier(record, RemoteActor, c.at);
                    target.life = 100;
                    fixture.sent.Clear();
                    monster.PlayAttack();
                    Assert.AreEqual(c.hit, ReferenceEquals(target, monster.enemy), c.what);
                    Assert.AreEqual(c.hit ? 1 : 0, fixture.Count("Player.SetLife"), c.what + ": damage");
                });
            }
            InMatch(fixture => {
                Monster monster = LocalZombie(fixture, Vector3.zero);
                GameInput.source = new ScriptedInputSource();
                Bs.fireInput = true;
                fixture.Clock(10);
                monster.attackTime = Time.time - 0.5f;
                monster.UpdateInput();
                Assert.AreEqual(0, fixture.Count("Monster.PlayAttack"), "half a second after the last");
                monster.attackTime = Time.time - 1.1f;
                monster.UpdateInput();
                Assert.AreEqual(1, fixture.Count("Monster.PlayAttack"));
                monster.UpdateInput();
                Assert.AreEqual(1, fixture.Count("Monster.PlayAttack"), "the attack just now");
            });
        }

        [Test]
        public void TheDamageIsSixtyTimesTheFactorsTruncated()
        {
            var cases = new[] {
                new {factor = 1f, accuracy = 0.5f, botZombie = false, botTarget = false, damage = 60},
                new {factor = 0.77f, accuracy = 0.5f, botZombie = false, botTarget = false, damage = 46},
                new {factor = 0.77f, accuracy = 0.33f, botZombie = true, botTarget = false, damage = 15},
                new {factor = 0.77f, accuracy = 0.33f, botZombie = true, botTarget = true, damage = 46},
                new {factor = 1.5f, accuracy = 0.5f, botZombie = false, botTarget = true, damage = 90},
            };
            InMatch(fixture => {
                PlayerView zombieRecord = fixture.Record("Zombie", RemoteActor, 1);
                Monster monster = Zombie(fixture, zombieRecord, RemoteActor, Vector3.zero);
                PlayerView targetRecord = fixture.Record("Target", RemoteActor + 1, 2);
                Player target = fixture.Soldier(targetRecord, RemoteActor + 1, Vector3.forward);
                foreach (var c in cases)
                {
                    fixture.game.zombieDamageFactor = c.factor;
                    fixture.game.botAccuracy = c.accuracy;
                    zombieRecord.bot = c.botZombie;
                    targetRecord.bot = c.botTarget;
                    Assert.AreEqual(c.damage, monster.AttackDamage(target),
                                    "factor " + c.factor + ", accuracy " + c.accuracy + ", bot " + c.botZombie + " on bot " + c.botTarget);
                }
            });
        }

        // Moving forward: still while it sighs, half speed for 0.2 s after a hit for the small
        // zombie only, seven tenths when walking.
        [Test]
        public void ItStandsWhileSighingAndTheSmallZombieSlowsAfterAHit()
        {
            var cases = new[] {
                new {what = "running", type = PlType.Monster, state = Monster.StateRun, sighAgo = 5f, hitAgo = 5f, speed = 1.5f},
                new {what = "walking", type = PlType.Monster, state = Monster.StateWalk, sighAgo = 5f, hitAgo = 5f, speed = 1.05f},
                new {what = "sighing", type = PlType.Monster, state = Monster.StateRun, sighAgo = 0.5f, hitAgo = 5f, speed = 0f},
                new {what = "just hit", type = PlType.Monster, state = Monster.StateRun, sighAgo = 5f, hitAgo = 0.1f, speed = 0.75f},
                new {what = "hit a while ago", type = PlType.Monster, state = Monster.StateRun, sighAgo = 5f, hitAgo = 0.3f, speed = 1.5f},
                new {what = "a fat zombie just hit", type = PlType.FatMonster, state = Monster.StateRun, sighAgo = 5f, hitAgo = 0.1f, speed = 1.5f},
            };
            foreach (var c in cases)
            {
                InMatch(fixture => {
                    fixture.game.zombieSpeedFactor = 1;
                    Monster monster = Zombie(fixture, fixture.characters.localRecord, fixture.LocalActor, Vector3.zero, c.type);
                    fixture.Clock(10);
                    monster.state = c.state;
                    monster.move = Vector3.forward;
                    monster.sighTime = Time.time - c.sighAgo;
                    monster.hitTime = Time.time - c.hitAgo;
                    monster.UpdatePhysics();
                    CharacterFixture.Near(c.speed, monster.vel.magnitude, 1e-3f, c.what);
                });
            }
        }

        // The engine's networking calls the first method of a name a script declares and refuses
        // it without the remote mark: an unmarked overload declared before its remote twins (the
        // zombie's knock-back did so) leaves the call unanswered on that back end.
        [Test]
        public void EveryScriptsFirstMethodOfARemoteNameIsMarked()
        {
            const BindingFlags declared = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                          BindingFlags.DeclaredOnly;
            var unmarked = new List<string>();
            foreach (Type type in typeof(Monster).Assembly.GetTypes().Where(t => typeof(MonoBehaviour).IsAssignableFrom(t)))
            {
                MethodInfo[] methods = type.GetMethods(declared);
                foreach (string name in methods.Where(m => m.IsDefined(typeof(RPC), false)).Select(m => m.Name).Distinct())
                    if (!methods.First(m => m.Name == name).IsDefined(typeof(RPC), false))
                        unmarked.Add(type.Name + "." + name);
            }
            Assert.AreEqual("", string.Join(", ", unmarked.ToArray()));
        }

        [Test]
        public void AJoinerIsToldTheTypeLifeAndState()
        {
            InMatch(fixture => {
                PlayerView record = fixture.Record("Zombie", RemoteActor, 1);
                Monster monster = Zombie(fixture, record, RemoteActor, Vector3.zero, PlType.FatMonster);
                monster.life = 70;
                monster.state = Monster.StateWalk;
                monster.lastParleyPlayer = ParleyNetwork.player;
                var sent = new List<string>();
                Func<MonoBehaviour, string, object[], int, string> filter = NetworkingPeer.remoteCallFilter;
                NetworkingPeer.remoteCallFilter = (target, method, args, sender) => {
                    sent.Add(method + "(" + args[0] + ")");
                    return "caught";
                };
                try
                {
                    monster.OnPlConnected();
                }
                finally
                {
                    NetworkingPeer.remoteCallFilter = filter;
                }
                Assert.AreSequenceEqual(new[] {"SetPlType(2)", "SetLife2(70)", "SetState(1)"}, sent.ToArray());
            });
        }

        [Test]
        public void TheGuardTakesAZombiesCallsFromItsOwnerWithinTheirRanges()
        {
            InMatch(fixture => {
                PlayerView record = fixture.Record("Zombie", RemoteActor, 1);
                Monster monster = Zombie(fixture, record, RemoteActor, Vector3.zero);
                int other = RemoteActor + 1;
                var cases = new[] {
                    new {method = "PlayAttack", args = new object[0], sender = RemoteActor, passes = true},
                    new {method = "PlayAttack", args = new object[0], sender = other, passes = false},
                    new {method = "Sigh", args = new object[0], sender = other, passes = false},
                    new {method = "SighSound", args = new object[0], sender = other, passes = false},
                    new {method = "Jump", args = new object[0], sender = other, passes = false},
                    new {method = "SetState", args = new object[] {2}, sender = RemoteActor, passes = true},
                    new {method = "SetState", args = new object[] {3}, sender = RemoteActor, passes = false},
                    new {method = "SetState", args = new object[] {-1}, sender = RemoteActor, passes = false},
                    new {method = "SetSpeed", args = new object[] {2f}, sender = RemoteActor, passes = true},
                    new {method = "SetSpeed", args = new object[] {0.5f}, sender = RemoteActor, passes = true},
                    new {method = "SetSpeed", args = new object[] {2.1f}, sender = RemoteActor, passes = false},
                    new {method = "SetSpeed", args = new object[] {float.NaN}, sender = RemoteActor, passes = false},
                    new {method = "SetSpeed", args = new object[] {1f}, sender = other, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(monster, c.method, c.args, c.sender) == null,
                                    c.method + "(" + (c.args.Length > 0 ? c.args[0] : "") + ") from " + c.sender);
                // A zombie's life told to a joiner may be its prefab's times the health factor,
                // above any soldier's.
                Monster fat = fixture.Make("Fat prefab").AddComponent<Monster>();
                fat.life = 300;
                fixture.game.fatMonsterPrefab = fat.gameObject;
                fixture.game.zombieHealthFactor = 1.5f;
                var lives = new[] {new {life = 475, passes = true}, new {life = 476, passes = false}};
                foreach (var c in lives)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(monster, "SetLife2", new object[] {c.life}, RemoteActor) == null,
                                    "SetLife2(" + c.life + ")");
                Player soldier = fixture.Soldier(fixture.Record("Soldier", RemoteActor + 1, 2), RemoteActor + 1, Vector3.zero);
                Assert.IsNotNull(RemoteCallRules.Check(soldier, "SetLife2", new object[] {475}, RemoteActor + 1), "a soldier's life stays within the soldiers'");
                foreach (float current in new[] {1f, 1.7f, 2f, 3f})
                    foreach (float random in new[] {0f, 1f})
                    {
                        float next = Monster.RandomSpeed(current, random);
                        Assert.IsTrue(next >= Monster.MinSpeed && next <= Monster.MaxSpeed, current + " and " + random + ": " + next);
                    }
            });
        }
    }
}
