using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The visibility cull against walls between the main camera and a remote character, its
    // hold after a sighting, and the ladder's hold.
    public class SharedFrameTests
    {
        sealed class Scene : IDisposable
        {
            public readonly CharacterFixture fixture;
            public readonly Shared copy;
            public readonly Renderer body;
            readonly bool alwaysVisible;

            public Scene(bool bot = false)
            {
                fixture = new CharacterFixture();
                alwaysVisible = fixture.match.loader.PlayersAlwaysVisible2;
                fixture.match.loader.PlayersAlwaysVisible2 = false;
                GameObject view = fixture.match.Make("Main camera");
                view.AddComponent<Camera>();
                view.tag = GameNames.Tags.MainCamera;
                view.transform.position = Vector3.zero;
                view.transform.rotation = Quaternion.identity;
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                other.bot = bot;
                copy = fixture.Character(other, fixture.localActor + 1, 1);
                copy.controller = copy.GetComponent<CharacterController>();
                GameObject model = fixture.match.Make("Model");
                model.transform.parent = copy.transform;
                body = model.AddComponent<MeshRenderer>();
                copy.model = model.AddComponent<Bs>();
                copy.pos = new Vector3(0, 0, 10);
                copy.syncPos = copy.pos;
                copy.lastVisibleTime = Time.time - 1;
            }

            // A wall of the sight layer across the line to the character's head.
            public void Wall(float width)
            {
                GameObject wall = fixture.match.Make("Wall");
                wall.layer = GameNames.Layers.Sight.number;
                wall.transform.position = new Vector3(0, 0, 5);
                wall.AddComponent<BoxCollider>().size = new Vector3(width, 0.6f, 0.2f);
            }

            public void Cull()
            {
                copy.Cull();
            }

            public void Dispose()
            {
                fixture.match.loader.PlayersAlwaysVisible2 = alwaysVisible;
                fixture.Dispose();
            }
        }

        [Test]
        public void ACharacterIsHiddenOnlyWhenNoTestSeesIt()
        {
            var cases = new[] {
                new {what = "in the open", wall = 0f, always = false, observed = false, visible = true},
                new {what = "head covered, a unit beside it free", wall = 0.8f, always = false, observed = false, visible = true},
                new {what = "behind a wide wall", wall = 6f, always = false, observed = false, visible = false},
                new {what = "always visible", wall = 6f, always = true, observed = false, visible = true},
                new {what = "observed", wall = 6f, always = false, observed = true, visible = true},
            };
            foreach (var c in cases)
            {
                using (var scene = new Scene())
                {
                    if (c.wall > 0)
                        scene.Wall(c.wall);
                    scene.fixture.match.loader.PlayersAlwaysVisible2 = c.always;
                    scene.copy.observed = c.observed;
                    scene.Cull();
                    Assert.AreEqual(c.visible, scene.copy.visible, c.what);
                    Assert.AreEqual(c.visible ? 0 : GameNames.Layers.Hidden.number, scene.body.gameObject.layer, c.what);
                    Assert.AreEqual(c.visible, scene.copy.controller.enabled, c.what + ": a hidden human has no collider");
                }
            }
        }

        // A bot, and any character on a device that controls bots, keeps its collider.
        [Test]
        public void CollidersStayWhereBotsMustHitWhatTheyCannotSee()
        {
            var cases = new[] {
                new {copyIsBot = true, localBot = false},
                new {copyIsBot = false, localBot = true},
            };
            foreach (var c in cases)
            {
                using (var scene = new Scene(c.copyIsBot))
                {
                    if (c.localBot)
                    {
                        PlayerView bot = scene.fixture.Record("bot", scene.fixture.localActor, 1);
                        bot.bot = true;
                    }
                    scene.Wall(6);
                    scene.Cull();
                    Assert.IsFalse(scene.copy.visible);
                    Assert.IsTrue(scene.copy.controller.enabled, "copy bot " + c.copyIsBot + ", local bot " + c.localBot);
                }
            }
        }

        // Seen once, a character stays shown for half a second, then hides; shown again, its
        // renderers get their layers back.
        [Test]
        public void ASightingHoldsHalfASecond()
        {
            using (var scene = new Scene())
            {
                scene.body.gameObject.layer = GameNames.Layers.Characters.number;
                scene.Cull();
                Assert.IsTrue(scene.copy.visible);
                scene.Wall(6);
                scene.copy.lastVisibleTime = Time.time - 0.4f;
                scene.Cull();
                Assert.IsTrue(scene.copy.visible, "0.4 s after the sighting");
                scene.copy.lastVisibleTime = Time.time - 0.6f;
                scene.Cull();
                Assert.IsFalse(scene.copy.visible, "0.6 s after the sighting");
                scene.copy.observed = true;
                scene.Cull();
                Assert.IsTrue(scene.copy.visible);
                Assert.AreEqual(GameNames.Layers.Characters.number, scene.body.gameObject.layer);
            }
        }

        [Test]
        public void TheLadderIsHeldForSixTenthsOfASecond()
        {
            var steps = new[] {
                new {untilAhead = 0.6f, climb = true},
                new {untilAhead = 0.01f, climb = true},
                new {untilAhead = -0.01f, climb = false},
                new {untilAhead = 0.3f, climb = true},
            };
            using (var fixture = new CharacterFixture())
            {
                Shared mine = fixture.LocalCharacter();
                foreach (var step in steps)
                {
                    mine.ladderTime = Time.time + step.untilAhead;
                    mine.UpdateLadder();
                    Assert.AreEqual(step.climb, mine.climb, step.untilAhead + " s ahead");
                }
            }
        }

        // The use ray opens the door ahead: on a touch device a human only opens a closed door by
        // walking into it; elsewhere a bot toggles it and a human needs the key; a door still
        // swinging is left alone.
        [Test]
        public void TheUseRayOpensTheDoorAhead()
        {
            var cases = new[] {
                new {touch = true, bot = false, open = false, swinging = false, openAfter = true},
                new {touch = true, bot = false, open = true, swinging = false, openAfter = true},
                new {touch = true, bot = true, open = true, swinging = false, openAfter = false},
                new {touch = false, bot = true, open = false, swinging = false, openAfter = true},
                new {touch = false, bot = true, open = true, swinging = false, openAfter = false},
                new {touch = false, bot = false, open = false, swinging = false, openAfter = false},
                new {touch = true, bot = false, open = false, swinging = true, openAfter = false},
            };
            BaseProbe.RegisterRuntimeScript(typeof(Door));
            BaseProbe.UseInputManager();
            using (var fixture = new WeaponFixture())
            {
                Shared mine = fixture.characters.LocalCharacter();
                mine.pos = Vector3.zero;
                mine.move = Vector3.zero;
                mine.cam.transform.rotation = Quaternion.identity;
                Door door = MapPropTests.MakeDoor(fixture, new Vector3(0, 0, 1.5f));
                door.transform.GetChild(0).gameObject.layer = GameNames.Layers.Props.number;
                foreach (var c in cases)
                {
                    string what = (c.touch ? "touch " : "desktop ") + (c.bot ? "bot" : "human") + ", open " + c.open +
                                  (c.swinging ? ", swinging" : "");
                    fixture.characters.match.loader.android = c.touch;
                    fixture.characters.localRecord.bot = c.bot;
                    door.isOpen = c.open;
                    if (c.swinging)
                        door.cachedAnimation.Play("open");
                    else
                        door.cachedAnimation.Stop();
                    mine.UpdateOther2();
                    Assert.AreEqual(c.openAfter, door.isOpen, what);
                }
            }
        }

        [Test]
        public void ClimbingFollowsTheViewWithoutGravity()
        {
            using (var fixture = new CharacterFixture())
            {
                Shared mine = fixture.LocalCharacter();
                mine.fallVel = new Vector3(0, -9, 0);
                mine.cam.transform.rotation = Quaternion.Euler(-90, 0, 0);
                Vector3 step = mine.UpdateClimb(Vector3.zero);
                Assert.AreEqual(Vector3.zero, mine.fallVel);
                CharacterFixture.Near(5 * Time.deltaTime, step.y, 1e-4f, "up at 5 units a second");
            }
        }
    }
}
