using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The grenade's pin, throw and item, the fuse on the thrower's side, the damage within the
    // radius and the explosion every device shows.
    public class GrenadeTests
    {
        // A blast at the origin thrown by the local player or by a bot of its team; who stands
        // where, and what each takes.
        [Test]
        public void TheBlastHurtsByDistanceSparesTheThrowersTeamAndNotTheThrower()
        {
            var cases = new[] {
                new {what = "an enemy at 5", team = 2, bot = false, at = 5f, life = 65, sent = 1},
                new {what = "an enemy at 9.99", team = 2, bot = false, at = 9.99f, life = 100, sent = 1},
                new {what = "an enemy at 10", team = 2, bot = false, at = 10f, life = 100, sent = 0},
                new {what = "an enemy bot at 9", team = 2, bot = true, at = 9f, life = -100, sent = 1},
                new {what = "a team-mate at 2", team = 1, bot = false, at = 2f, life = 100, sent = 0},
            };
            foreach (bool botThrows in new[] {false, true})
                foreach (var c in cases)
                    using (var f = new WeaponFixture())
                    {
                        Player local = f.LocalSoldier(new Vector3(0, 0, -2));
                        PlayerView thrower = f.characters.localRecord;
                        Player throwerSoldier = local;
                        if (botThrows)
                        {
                            thrower = f.Record("bot", f.LocalActor, 1, true);
                            throwerSoldier = f.Soldier(thrower, f.LocalActor, new Vector3(0, 0, 3));
                        }
                        int actor = c.bot ? f.LocalActor : f.LocalActor + 1;
                        Player other = f.Soldier(f.Record("other", actor, c.team, c.bot), actor, new Vector3(c.at, 0, 0));
                        var item = f.Owned<GrenadeItem>("item", f.LocalActor);
                        item.thrower = thrower;
                        item.RPCExplode();
                        string what = (botThrows ? "a bot's blast: " : "") + c.what;
                        Assert.AreEqual(c.life, other.life, what);
                        Assert.AreEqual(c.sent, f.CountTo(other, "SetLife"), what + ": calls sent");
                        Assert.AreEqual(botThrows ? -100 : 44, throwerSoldier.life, what + ": the thrower");
                        if (botThrows)
                            Assert.AreEqual(100, local.life, what + ": the human team-mate of the bot");
                        Assert.AreEqual(1, f.Count("GrenadeItem.Explode"), what);
                    }
        }

        [Test]
        public void TheFuseBurnsOnTheThrowersSideOnlyOnceItsThrowerIsKnown()
        {
            var cases = new[] {
                new {what = "its own throw", thrower = 0, at = 1.4, explodes = false},
                new {what = "its own throw", thrower = 0, at = 1.6, explodes = true},
                new {what = "a throw of another player", thrower = 1, at = 1.6, explodes = false},
                new {what = "no thrower yet", thrower = -1, at = 5.0, explodes = false},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    var item = f.Owned<GrenadeItem>("item", f.LocalActor);
                    item.Start();
                    if (c.thrower >= 0)
                        item.thrower = c.thrower == 0 ? f.characters.localRecord : f.Record("other", f.LocalActor + 1, 2);
                    f.Clock(c.at);
                    item.Update();
                    Assert.AreEqual(c.explodes, f.Count("GrenadeItem.Explode") == 1, c.what + " after " + c.at + " s");
                }
        }

        [Test]
        public void OnATouchDeviceEveryExplosionIsSmallAndAThirdAsLong()
        {
            foreach (bool touch in new[] {false, true})
                using (var f = new WeaponFixture(l => l.android = touch))
                {
                    f.characters.match.loader.EnableEffects = true;
                    GameObject view = f.Make("camera");
                    view.tag = GameNames.Tags.MainCamera;
                    view.AddComponent<Camera>();
                    view.transform.position = new Vector3(0, 0, -5);
                    Blaster effect = RealExplosion.Prefab(f.Make, 6, 1);
                    var item = f.Owned<GrenadeItem>("item", f.LocalActor);
                    item.explosionPrefab = effect.gameObject;
                    var seen = new HashSet<Blaster>();
                    var made = new List<Blaster>();
                    for (int i = 0; i < 10; ++i)
                    {
                        item.Explode();
                        made.AddRange(RealExplosion.Made(effect, seen));
                    }
                    f.characters.match.loader.EnableEffects = !f.characters.match.loader.android;
                    Assert.AreEqual(10, made.Count, touch ? "touch" : "desktop");
                    Vector2 expected = touch ? new Vector2(3, 2) : new Vector2(10, 6);
                    foreach (Blaster copy in made)
                    {
                        var values = new Vector2(copy.size, copy.duration);
                        Assert.IsTrue(Vector2.Distance(expected, values) < 1e-4f, "made at " + values);
                        Assert.AreEqual(1f, copy.detail, "the grenade keeps the detail");
                    }
                    Assert.AreEqual(6f, effect.duration, "the prefab keeps its own");
                    RealExplosion.DestroyCopies(effect);
                }
        }

        static Grenade Armed(WeaponFixture f, Player soldier)
        {
            var grenade = f.Weapon<Grenade>(soldier, GameNames.Clips.GrenadePin, 0.6f, GameNames.Clips.GrenadeThrow, 0.9f,
                                            GameNames.Clips.Draw, 0.5f);
            grenade.Start();
            GameObject prefab = f.Make("grenade item");
            prefab.AddComponent<ParleyView>();
            prefab.AddComponent<Rigidbody>();
            prefab.AddComponent<GrenadeItem>();
            grenade.grenadeItemPrefab = prefab;
            f.Resources(prefab);
            return grenade;
        }

        [Test]
        public void HoldingPullsThePinAndLettingGoAfterThePullThrowsTheItem()
        {
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(new Vector3(0, 1, 0));
                Grenade grenade = Armed(f, soldier);
                grenade.bullets = 2;
                var steps = new[] {
                    new {until = 0.3, fire = true, bullets = 2, pins = 1, shots = 0, what = "the pin is pulled at once"},
                    new {until = 0.38, fire = false, bullets = 2, pins = 1, shots = 0, what = "the pull takes 0.4 s at its speed"},
                    new {until = 0.42, fire = false, bullets = 1, pins = 2, shots = 0, what = "thrown"},
                    new {until = 0.98, fire = false, bullets = 1, pins = 2, shots = 0, what = "the throw animation takes 0.6 s"},
                    new {until = 1.06, fire = false, bullets = 1, pins = 2, shots = 1, what = "the item flies"},
                    new {until = 1.5, fire = false, bullets = 1, pins = 2, shots = 1, what = "half a second before the next"},
                    new {until = 1.6, fire = false, bullets = 1, pins = 3, shots = 1, what = "the next grenade drawn"},
                };
                double at = 0;
                foreach (var step in steps)
                {
                    for (; at < step.until - 1e-6; at += 0.02)
                    {
                        f.Clock(at);
                        Bs.fireInput = step.fire;
                        grenade.Update();
                    }
                    Assert.AreEqual(step.bullets, grenade.bullets, step.what);
                    Assert.AreEqual(step.pins, f.Count("Grenade.PlayAnim"), step.what);
                    Assert.AreEqual(step.shots, f.Count("GrenadeItem.Shoot"), step.what);
                }
                Assert.AreEqual(1, f.Count("Grenade.Fire"));
                var item = (GrenadeItem)f.sentTo[f.sent.IndexOf("GrenadeItem.Shoot")];
                Assert.AreEqual(f.characters.localRecord, item.thrower);
                Assert.IsTrue(Vector3.Distance(grenade.ThrowVelocity, item.rigidbody.velocity) < 1e-3f, "flies at the throw's speed");
                Assert.IsTrue(Vector3.Distance(soldier.camOffset.transform.position, item.transform.position) < 1e-3f, "leaves from the view");
                Object.DestroyImmediate(item.gameObject);
            }
        }

        // The body does not turn with the view: a throw flies where the view looks, whatever way
        // the weapon's holder faces.
        [Test]
        public void AThrowFliesWhereTheViewLooks()
        {
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(new Vector3(0, 1, 0));
                Grenade grenade = Armed(f, soldier);
                var cases = new[] {
                    new {yaw = 0f, pitch = 0f, expected = new Vector3(0, 3, 15)},
                    new {yaw = 90f, pitch = 0f, expected = new Vector3(15, 3, 0)},
                    new {yaw = 180f, pitch = 90f, expected = new Vector3(0, -15, -3)},
                };
                foreach (var c in cases)
                {
                    soldier.camOffset.transform.rotation = Quaternion.Euler(c.pitch, c.yaw, 0);
                    string what = "yaw " + c.yaw + ", pitch " + c.pitch + ": " + grenade.ThrowVelocity;
                    Assert.IsTrue(Vector3.Distance(c.expected, grenade.ThrowVelocity) < 1e-3f, what);
                }
            }
        }

        [Test]
        public void ABotsPinIsPulledByItsOwnWishNotByTheHumansFireInput()
        {
            using (var f = new WeaponFixture())
            {
                PlayerView bot = f.Record("bot", f.LocalActor, 1, true);
                Grenade grenade = Armed(f, f.Soldier(bot, f.LocalActor, Vector3.zero));
                Bs.fireInput = true;
                grenade.Update();
                Assert.AreEqual(0f, grenade.pressStart, "the human's fire");
                grenade.wantButton = true;
                grenade.Update();
                Assert.AreEqual((float)f.now, grenade.pressStart, "the bot's wish");
            }
        }

        [Test]
        public void TheGuardTakesAThrowOnlyFromTheThrowersSideBesideItAtAThrowsSpeed()
        {
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(Vector3.zero);
                soldier.grenade = f.Weapon<Grenade>(soldier);
                PlayerView other = f.Record("other", f.LocalActor + 1, 2);
                f.Soldier(other, f.LocalActor + 1, new Vector3(10, 0, 0));
                var item = f.Owned<GrenadeItem>("item", f.LocalActor);
                object mine = ParleyView.Get(f.characters.localRecord).viewID;
                object theirs = ParleyView.Get(other).viewID;
                int me = f.LocalActor;
                var cases = new[] {
                    new {what = "a throw", start = new Vector3(0, 1, 0), speed = 15f, thrower = mine, sender = me, passes = true},
                    new {what = "from a stranger", start = new Vector3(0, 1, 0), speed = 15f, thrower = mine, sender = me + 2, passes = false},
                    new {what = "in another's name", start = new Vector3(10, 1, 0), speed = 15f, thrower = theirs, sender = me, passes = false},
                    new {what = "far from the thrower", start = new Vector3(0, 4, 0), speed = 15f, thrower = mine, sender = me, passes = false},
                    new {what = "too fast", start = new Vector3(0, 1, 0), speed = 19.5f, thrower = mine, sender = me, passes = false},
                    new {what = "no number", start = new Vector3(float.NaN, 1, 0), speed = 15f, thrower = mine, sender = me, passes = false},
                };
                foreach (var c in cases)
                {
                    object[] args = {c.start, new Vector3(0, 0, c.speed), c.thrower};
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(item, "Shoot", args, c.sender) == null, c.what);
                }
                Assert.IsFalse(RemoteCallRules.Check(item, "Explode", new object[0], me + 2) == null, "an explosion from a stranger");
            }
        }
    }
}
