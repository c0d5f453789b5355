using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The HUD's movable buttons: dragged in edit mode one a frame, kept in the preferences under
    // their names across a restart, and safe against stored places no finger could reach.
    public class DragButtonTests
    {
        static void Near(Vector2 expected, Vector3 actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected.x - actual.x) < 1e-4f && Math.Abs(expected.y - actual.y) < 1e-4f && actual.z == 0,
                          what + ": " + expected + " expected, got " + actual);
        }

        static string EnterEditMode(HudFixture f)
        {
            f.Touch(0, HudFixture.EditPlace, TouchPhase.Began);
            return f.Frame();
        }

        // A finger resting on the button's place and moved in this frame, as the hit test sees it.
        static void Drag(HudFixture f, Vector2 on, int finger = 1)
        {
            f.Touch(finger, on, TouchPhase.Moved);
        }

        [Test]
        public void ADraggedButtonKeepsItsPlaceAcrossARestart()
        {
            Vector2 near = HudFixture.JumpPlace + new Vector2(0.01f, 0);
            using (var f = new HudFixture())
            {
                f.Start();
                DragButton jump = HudFixture.Drag(f.hud.jumpButton);
                Near(HudFixture.JumpPlace, jump.transform.position, "never moved: the scene's place");
                f.Frame();
                Assert.IsFalse(jump.enabled, "outside edit mode the HUD keeps it disabled: it never updates");

                EnterEditMode(f);
                Assert.IsTrue(jump.enabled, "draggable");
                Drag(f, near);
                jump.Update();
                Near(near, jump.transform.position, "dragged with the finger");
            }
            using (var f = new HudFixture(freshPreferences: false))
                Near(near, f.hud.jumpButton.transform.position, "restarted at the dragged place");
        }

        [Test]
        public void OnlyTheFirstButtonMovesInAFrameAndALockedOneNever()
        {
            using (var f = new HudFixture())
            {
                f.Start();
                EnterEditMode(f);
                DragButton jump = HudFixture.Drag(f.hud.jumpButton);
                DragButton crouch = HudFixture.Drag(f.hud.crouchButton);
                Vector2 jumpTo = HudFixture.JumpPlace + new Vector2(0, 0.02f);
                Vector2 crouchTo = HudFixture.CrouchPlace + new Vector2(0, 0.02f);
                Drag(f, jumpTo, 1);
                Drag(f, crouchTo, 2);
                jump.Update();
                crouch.Update();
                Near(jumpTo, jump.transform.position, "the first moved");
                Near(HudFixture.CrouchPlace, crouch.transform.position, "the second waits for the next frame");
                Assert.IsFalse(f.hud.selfQuery, "own touches are answered only during the update");
                f.Frame();
                Drag(f, crouchTo, 2);
                crouch.Update();
                Near(crouchTo, crouch.transform.position, "moved in the next frame");

                crouch.locked = true;
                f.Frame();
                Drag(f, crouchTo + new Vector2(0.02f, 0), 2);
                crouch.Update();
                Near(crouchTo, crouch.transform.position, "locked");
            }
        }

        [Test]
        public void TheHiddenFlagIsCachedAndKeptAcrossARestart()
        {
            using (var f = new HudFixture())
            {
                DragButton jump = HudFixture.Drag(f.hud.jumpButton);
                DragButton crouch = HudFixture.Drag(f.hud.crouchButton);
                crouch.hiddenByDefault = true;
                Assert.IsFalse(jump.Hide, "shown by default");
                Assert.IsTrue(crouch.Hide, "hidden by default");
                jump.Hide = true;
                Assert.AreEqual(1, PlayerPrefs.GetInt(DragButton.HiddenPrefix + "Jump"), "stored at once");
                PlayerPrefs.SetInt(DragButton.HiddenPrefix + "Jump", 0);
                Assert.IsTrue(jump.Hide, "read from the cache while the game runs");
                jump.Hide = true;
            }
            using (var f = new HudFixture(freshPreferences: false))
            {
                HudFixture.Drag(f.hud.crouchButton).hiddenByDefault = true;
                PlayerPrefs.SetInt(DragButton.HiddenPrefix + "Crouch", 0);
                Assert.IsTrue(HudFixture.Drag(f.hud.jumpButton).Hide, "read from the preferences after a restart");
                Assert.IsFalse(HudFixture.Drag(f.hud.crouchButton).Hide, "a stored flag wins over the default");
            }
        }

        [Test]
        public void StoredPlacesAndFlagsThatCannotBeUsedReadAsTheSceneDefaults()
        {
            Vector2 scene = new Vector2(0.6f, 0.4f);
            // stored x, stored y, stored hidden flag (null: none), place, hidden, warnings
            var cases = new object[][]
            {
                new object[] {float.NaN, 0.5f, 1, new Vector2(scene.x, 0.5f), true, 1},
                new object[] {float.PositiveInfinity, float.NegativeInfinity, 2, scene, false, 3},
                new object[] {-0.5f, 1.5f, -1, scene, false, 3},
                new object[] {1e30f, 0.25f, null, new Vector2(scene.x, 0.25f), false, 1},
                new object[] {0f, 1f, 0, new Vector2(0, 1), false, 0},
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                object[] c = cases[i];
                string name = "Stored " + i;
                string label = name + " (" + c[0] + ", " + c[1] + ", " + c[2] + ")";
                for (int run = 0; run < 2; ++run)
                {
                    using (var f = new HudFixture())
                    {
                        PlayerPrefs.SetFloat(name + DragButton.XSuffix, (float)c[0]);
                        PlayerPrefs.SetFloat(name + DragButton.YSuffix, (float)c[1]);
                        if (c[2] != null)
                            PlayerPrefs.SetInt(DragButton.HiddenPrefix + name, (int)c[2]);
                        DragButton button = null;
                        string console = LoaderFixture.Console(() => {
                            button = HudFixture.Drag(f.Button(name, scene, f.touchControls));
                            Assert.AreEqual((bool)c[4], button.Hide, label + ": hidden");
                        });
                        Near((Vector2)c[3], button.transform.position, label + ": place");
                        int warnings = console.Split(new[] {name + " "}, StringSplitOptions.None).Length - 1;
                        Assert.AreEqual(run == 0 ? (int)c[5] : 0, warnings, label + ", run " + run + ": warnings in " + console);
                    }
                }
            }
        }

        [Test]
        public void ASecondButtonOfATakenNameIsNotStored()
        {
            using (var f = new HudFixture())
            {
                f.Start();
                GUITexture twin = null;
                string console = LoaderFixture.Console(() => twin = f.Button("Jump", new Vector2(0.5f, 0.5f), f.touchControls));
                Assert.IsTrue(console.Contains("another button is named \"Jump\""), console);
                DragButton second = HudFixture.Drag(twin);
                second.Hide = true;
                Assert.IsFalse(HudFixture.Drag(f.hud.jumpButton).Hide, "the first keeps its own flag");
                Assert.IsFalse(PlayerPrefs.HasKey(DragButton.HiddenPrefix + "Jump"), "nothing stored for the twin");
                EnterEditMode(f);
                second.enabled = true;
                Vector2 to = new Vector2(0.5f, 0.52f);
                Drag(f, to);
                second.Update();
                Near(to, second.transform.position, "the twin still moves");
                Assert.IsFalse(PlayerPrefs.HasKey("Jump" + DragButton.XSuffix), "but its place is not stored");
            }
            using (var f = new HudFixture(freshPreferences: false))
                Near(HudFixture.JumpPlace, f.hud.jumpButton.transform.position, "the first restarts at its own place");
        }
    }
}
