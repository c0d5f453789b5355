using System.Linq;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    public class PlayerSkinTests
    {
        static Transform Part(SoldierFixture f, string name, Transform parent)
        {
            Transform part = f.input.match.Make(name).transform;
            part.parent = parent;
            return part;
        }

        // A skin whose body is bound to a renamed pelvis, a chest and a bone no model has.
        static Transform Skin(SoldierFixture f, string name)
        {
            Transform root = f.input.match.Make(name).transform;
            Transform pelvis = Part(f, "Pelvis", root);
            Transform chest = Part(f, "Spine2", pelvis);
            Transform tail = Part(f, "Tail", chest);
            SkinnedMeshRenderer body = Part(f, Player.BodyName, root).gameObject.AddComponent<SkinnedMeshRenderer>();
            body.bones = new[] {pelvis, chest, tail};
            return root;
        }

        [Test]
        public void TheSkinReplacesTheBodyAndBindsToTheModelsBones()
        {
            using (SoldierFixture f = PlayerGearTests.Soldier())
            {
                Player s = f.soldier;
                Transform hips = Part(f, "Hips", s.model.transform);
                Transform spine = Part(f, "Spine2", hips);
                Transform old = Part(f, Player.BodyName, s.model.transform);
                s.ctSkins = new[] {Skin(f, "blue skin")};
                f.record.skin = 4;
                s.LoadSkin();
                Assert.AreEqual(0, f.record.skin, "a human's skin stays within the set");
                Transform body = s.model.transform.Find(Player.BodyName);
                Assert.IsTrue(body != null && body != old, "the new body");
                Assert.IsTrue(old.parent == null, "the old body leaves the model");
                SkinnedMeshRenderer skin = body.GetComponent<SkinnedMeshRenderer>();
                Assert.AreSequenceEqual(new Transform[] {hips, spine, null}, skin.bones);
                Assert.IsTrue(skin.updateWhenOffscreen);
                Assert.AreSequenceEqual(new Renderer[] {skin}, s.renderers);
            }
        }

        [Test]
        public void EachTeamWearsItsSetAndABotNeverTheLastSkin()
        {
            var cases = new[] {
                new {team = 1, mobile = false, alt = false, set = "t"},
                new {team = 2, mobile = false, alt = false, set = "ct"},
                new {team = 1, mobile = false, alt = true, set = "t extra"},
                new {team = 2, mobile = true, alt = true, set = "ct mobile"},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = PlayerGearTests.Soldier())
                {
                    Player s = f.soldier;
                    f.input.match.loader.altSkins = c.alt;
                    f.input.match.loader.MobileSkins = c.mobile;
                    s.tSkins = new Transform[3];
                    s.ctSkins = new Transform[3];
                    s.tSkinsExtra = new Transform[3];
                    s.ctSkinsMobile = new Transform[3];
                    Transform[] expected = c.set == "t" ? s.tSkins : c.set == "ct" ? s.ctSkins : c.set == "t extra" ? s.tSkinsExtra : s.ctSkinsMobile;
                    f.record.team = c.team;
                    Assert.AreEqual(expected, c.team == 1 ? s.TerrorSkins : s.CTerrorSkins, c.set);
                    f.record.bot = true;
                    s.LoadSkin();
                    int first = f.record.skin;
                    Assert.IsTrue(first >= 0 && first < 2, c.set + ": a bot's skin " + first);
                    s.LoadSkin();
                    Assert.AreEqual(first, f.record.skin, c.set + ": every device draws the same");
                }
            }
        }

        [Test]
        public void HidingOffTheWalkableGroundCostsTwoMoreEachSecondAfterSix()
        {
            using (SoldierFixture f = PlayerGearTests.Soldier())
            using (new DamagePace())
            {
                f.input.match.loader.survival = true;
                Player s = f.soldier;
                s.life = 100;
                f.Clock(100);
                s.CheckCamping();
                Assert.AreEqual(100, s.life, "no renewal yet keeps the penalty off");
                s.reachableTime = 100;
                var expected = new[] {new {at = 105.9, life = 100}, new {at = 106.5, life = 96}, new {at = 107.5, life = 90},
                                      new {at = 108.5, life = 82}};
                foreach (var e in expected)
                {
                    f.Clock(e.at);
                    s.CheckCamping();
                    Assert.AreEqual(e.life, s.life, "at " + e.at);
                }
            }
        }
    }
}
