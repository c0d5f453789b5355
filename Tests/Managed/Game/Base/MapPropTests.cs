using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The map's doors and panes in a match: opening for everyone, breaking into pieces only where
    // the local camera sees them, whole again each round, the joiner brought up to date, and the
    // guard in front of both calls.
    public class MapPropTests
    {
        const int RemoteActor = 2;
        static int nextView = 51;

        static void InMatch(Action<WeaponFixture> test)
        {
            foreach (Type type in new[] {typeof(Door), typeof(Glass)})
                BaseProbe.RegisterRuntimeScript(type);
            using (var fixture = new WeaponFixture())
            {
                try
                {
                    test(fixture);
                }
                finally
                {
                    PlayerPrefs.DeleteKey("EnableEffects");
                }
            }
        }

        // A scene prop with its view, as the match numbers the props.
        internal static T Prop<T>(WeaponFixture fixture, string name, Vector3 at) where T : Bs
        {
            GameObject holder = fixture.Make(name);
            holder.SetActiveRecursively(false);
            holder.transform.position = at;
            ParleyView view = holder.AddComponent<ParleyView>();
            T prop = holder.AddComponent<T>();
            holder.active = true;
            view.viewID = new ParleyViewID(nextView, null);
            ParleyNetwork.networkingPeer.parleyViews[nextView++] = view;
            return prop;
        }

        internal static Door MakeDoor(WeaponFixture fixture, Vector3 at)
        {
            Door door = Prop<Door>(fixture, "Gate", at);
            Animation animation = door.gameObject.AddComponent<Animation>();
            door.openClip = WeaponFixture.Clip(1);
            door.closeClip = WeaponFixture.Clip(1);
            animation.AddClip(door.openClip, "open");
            animation.AddClip(door.closeClip, "close");
            door.openClip.name = "open";
            door.closeClip.name = "close";
            door.cachedAnimation = animation;
            GameObject leaf = fixture.Make("Gate leaf");
            leaf.transform.parent = door.transform;
            leaf.transform.localPosition = Vector3.zero;
            leaf.AddComponent<BoxCollider>().size = new Vector3(1, 2, 0.2f);
            return door;
        }

        // A pane of that size with its look, and pieces of two small rigid boxes.
        static Glass MakePane(WeaponFixture fixture, Vector3 at, Vector3 size)
        {
            Glass pane = Prop<Glass>(fixture, "Pane", at);
            pane.life = 10;
            GameObject look = fixture.Make("Pane look");
            look.transform.parent = pane.transform;
            look.transform.localPosition = Vector3.zero;
            look.AddComponent<BoxCollider>().size = size;
            look.AddComponent<MeshRenderer>();
            GameObject pieces = fixture.Make("Pieces");
            pieces.transform.position = new Vector3(0, -50, 0);
            for (int i = 0; i < 2; ++i)
            {
                GameObject piece = fixture.Make("Piece " + i);
                piece.transform.parent = pieces.transform;
                piece.transform.localPosition = new Vector3(i * 0.3f, 0, 0);
                piece.AddComponent<BoxCollider>().size = new Vector3(0.2f, 0.2f, 0.05f);
                piece.AddComponent<Rigidbody>();
                piece.AddComponent<MeshRenderer>();
            }
            pane.piecesPrefab = pieces;
            pane.Start();
            return pane;
        }

        static GameObject MainCamera(WeaponFixture fixture)
        {
            GameObject eye = fixture.Make("Eye");
            eye.AddComponent<Camera>();
            eye.tag = "MainCamera";
            return eye;
        }

        static List<Rigidbody> Bodies()
        {
            var found = new List<Rigidbody>();
            foreach (Rigidbody body in Object.FindObjectsOfType(typeof(Rigidbody)))
                found.Add(body);
            return found;
        }

        [Test]
        public void ADoorPlaysItsClipsForEveryStateAndClosesAtTheRound()
        {
            InMatch(fixture => {
                Door door = MakeDoor(fixture, new Vector3(5, 0, 0));
                door.Start();
                door.Start();
                Assert.AreEqual(1, fixture.game.resets.FindAll(reset => ReferenceEquals(reset, door)).Count, "listed once");
                string log = BaseProbe.Console(() => door.OpenDoor(true));
                Assert.IsTrue(door.isOpen);
                Assert.IsTrue(door.cachedAnimation.IsPlaying("open"), "the open clip");
                Assert.IsFalse(door.cachedAnimation.IsPlaying("close"));
                Assert.IsTrue(log.Contains("Door: \"Gate\" open True"), log);
                fixture.game.resets.ForEach(reset => reset.Reset());
                Assert.IsFalse(door.isOpen, "closed at the round");
                Assert.IsTrue(door.cachedAnimation.IsPlaying("close"), "the close clip");
                Assert.IsFalse(door.cachedAnimation.IsPlaying("open"), "stopped before the other plays");
            });
        }

        // Each pane breaks below zero only; the burst needs a pane longer than 0.3, the effects
        // option, the camera's sight or nearness and a free slot of the effect window.
        [Test]
        public void APaneBreaksBelowZeroAndBurstsOnlyWhereEffectsAreShown()
        {
            var cases = new[] {
                new {what = "life 0 stays whole", life = 0, at = new Vector3(0, 1, 5), size = new Vector3(2, 2, 0.1f),
                     effects = true, used = 0, broken = false, burst = false},
                new {what = "life -1 near the camera", life = -1, at = new Vector3(0, 1, 5), size = new Vector3(2, 2, 0.1f),
                     effects = true, used = 0, broken = true, burst = true},
                new {what = "far behind the camera", life = -1, at = new Vector3(0, 1, -40), size = new Vector3(2, 2, 0.1f),
                     effects = true, used = 0, broken = true, burst = false},
                new {what = "effects off", life = -1, at = new Vector3(0, 1, 5), size = new Vector3(2, 2, 0.1f),
                     effects = false, used = 0, broken = true, burst = false},
                new {what = "a small pane", life = -1, at = new Vector3(0, 1, 5), size = new Vector3(0.1f, 0.1f, 0.1f),
                     effects = true, used = 0, broken = true, burst = false},
                new {what = "the tenth effect", life = -1, at = new Vector3(0, 1, 5), size = new Vector3(2, 2, 0.1f),
                     effects = true, used = 9, broken = true, burst = true},
                new {what = "the eleventh effect", life = -1, at = new Vector3(0, 1, 5), size = new Vector3(2, 2, 0.1f),
                     effects = true, used = 10, broken = true, burst = false},
            };
            foreach (var c in cases)
            {
                InMatch(fixture => {
                    MainCamera(fixture);
                    fixture.characters.match.loader.EnableEffects = c.effects;
                    Glass pane = MakePane(fixture, c.at, c.size);
                    Bs.effectsThisFrame = c.used;
                    List<Rigidbody> before = Bodies();
                    string log = BaseProbe.Console(() => pane.SetLife(c.life, c.at));
                    Assert.AreEqual(c.life, pane.life, c.what);
                    Assert.AreEqual(!c.broken, pane.transform.GetChild(0).gameObject.active, c.what + ": the look");
                    Assert.AreEqual(c.broken, log.Contains("Glass: \"Pane\" broken"), c.what + ": " + log);
                    Assert.AreEqual(c.used + (c.broken ? 1 : 0), Bs.effectsThisFrame, c.what + ": the window counts every break");
                    List<Rigidbody> pieces = Bodies().FindAll(body => !before.Contains(body));
                    try
                    {
                        Assert.AreEqual(c.burst ? 2 : 0, pieces.Count, c.what + ": pieces");
                        if (!c.burst)
                            return;
                        Transform root = pieces[0].transform.parent;
                        Assert.IsTrue((c.size - root.localScale).magnitude < 1e-4f, "scaled to the pane: " + root.localScale);
                        Assert.IsTrue((c.at - root.position).magnitude < 1e-4f, "at the pane: " + root.position);
                        Material look = pane.transform.GetChild(0).renderer.sharedMaterial;
                        foreach (Rigidbody piece in pieces)
                            Assert.IsTrue(ReferenceEquals(look, piece.renderer.sharedMaterial), "the pane's look");
                    }
                    finally
                    {
                        foreach (Rigidbody piece in pieces)
                            if (piece != null)
                                Object.DestroyImmediate(piece.transform.root.gameObject);
                    }
                });
            }
        }

        [Test]
        public void ABrokenPaneIsWholeAgainAtTheRound()
        {
            InMatch(fixture => {
                Glass pane = MakePane(fixture, new Vector3(0, 1, 5), new Vector3(2, 2, 0.1f));
                pane.SetLife(-20, pane.transform.position);
                Assert.IsFalse(pane.transform.GetChild(0).gameObject.active);
                fixture.game.resets.ForEach(reset => reset.Reset());
                Assert.AreEqual(10, pane.life);
                Assert.IsTrue(pane.transform.GetChild(0).gameObject.active);
                Assert.IsTrue(pane.gameObject.active);
            });
        }

        // The master tells a joiner the door's state and a touched pane's life; the joiner's
        // copies take those calls as they come and end the same.
        [Test]
        public void AJoinerSeesOpenDoorsAndBrokenPanes()
        {
            InMatch(fixture => {
                Door door = MakeDoor(fixture, new Vector3(5, 0, 0));
                Glass pane = MakePane(fixture, new Vector3(0, 1, 5), new Vector3(2, 2, 0.1f));
                Glass untouched = MakePane(fixture, new Vector3(0, 1, 8), new Vector3(2, 2, 0.1f));
                door.OpenDoor(true);
                pane.SetLife(-5, new Vector3(0, 1, 5));
                foreach (Bs prop in new Bs[] {door, pane, untouched})
                    prop.lastParleyPlayer = ParleyNetwork.player;
                // What the master sends, caught before its own copies' guard, which judges the
                // call against the master's state, not the joiner's.
                var sent = new List<string>();
                var sentArgs = new List<object[]>();
                Func<MonoBehaviour, string, object[], int, string> filter = NetworkingPeer.remoteCallFilter;
                NetworkingPeer.remoteCallFilter = (target, method, args, sender) => {
                    sent.Add(target.GetType().Name + "." + method);
                    sentArgs.Add(args);
                    return "caught";
                };
                try
                {
                    door.OnPlConnected();
                    pane.OnPlConnected();
                    untouched.OnPlConnected();
                }
                finally
                {
                    NetworkingPeer.remoteCallFilter = filter;
                }
                Assert.AreSequenceEqual(new[] {"Door.OpenDoor", "Glass.SetLife"}, sent.ToArray(), "an untouched pane tells nothing");
                Assert.AreEqual(true, sentArgs[0][0]);
                Assert.AreEqual(-5, sentArgs[1][0]);

                Door joinersDoor = MakeDoor(fixture, new Vector3(5, 0, 0));
                Glass joinersPane = MakePane(fixture, new Vector3(0, 1, 5), new Vector3(2, 2, 0.1f));
                Assert.IsNull(RemoteCallRules.Check(joinersDoor, "OpenDoor", sentArgs[0], fixture.LocalActor), "the door from the master");
                Assert.IsNull(RemoteCallRules.Check(joinersPane, "SetLife", sentArgs[1], fixture.LocalActor), "the pane from the master");
                joinersDoor.OpenDoor((bool)sentArgs[0][0]);
                joinersPane.SetLife((int)sentArgs[1][0], (Vector3)sentArgs[1][1]);
                Assert.IsTrue(joinersDoor.isOpen);
                Assert.IsFalse(joinersPane.transform.GetChild(0).gameObject.active, "broken on the joiner");
            });
        }

        // The master or whoever controls a character within 3 of the door; a lower life with a
        // finite hit point within the pane grown by 1.
        [Test]
        public void TheGuardTakesDoorsFromThoseBesideThemAndPaneLivesThatOnlyFall()
        {
            InMatch(fixture => {
                Door door = MakeDoor(fixture, new Vector3(5, 0, 0));
                Glass pane = MakePane(fixture, new Vector3(0, 1, 5), new Vector3(2, 2, 0.1f));
                PlayerView near = fixture.Record("Near", RemoteActor, 1);
                fixture.Soldier(near, RemoteActor, new Vector3(5, 0, 2.5f));
                PlayerView far = fixture.Record("Far", RemoteActor + 1, 2);
                fixture.Soldier(far, RemoteActor + 1, new Vector3(5, 0, 4));
                int master = fixture.LocalActor;
                int nobody = RemoteActor + 2;
                var cases = new[] {
                    new {what = "the master", target = (MonoBehaviour)door, method = "OpenDoor", args = new object[] {true}, sender = master, passes = true},
                    new {what = "a soldier 2.4 from the leaf", target = (MonoBehaviour)door, method = "OpenDoor", args = new object[] {true}, sender = RemoteActor, passes = true},
                    new {what = "a soldier 3.9 away", target = (MonoBehaviour)door, method = "OpenDoor", args = new object[] {true}, sender = RemoteActor + 1, passes = false},
                    new {what = "a player without a character", target = (MonoBehaviour)door, method = "OpenDoor", args = new object[] {false}, sender = nobody, passes = false},
                    new {what = "no state", target = (MonoBehaviour)door, method = "OpenDoor", args = new object[] {1}, sender = master, passes = false},
                    new {what = "a lower life", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {4, new Vector3(0.5f, 1, 5)}, sender = nobody, passes = true},
                    new {what = "within the slack", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {4, new Vector3(1.9f, 1, 5.9f)}, sender = nobody, passes = true},
                    new {what = "the same life", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {10, new Vector3(0, 1, 5)}, sender = master, passes = false},
                    new {what = "a mended pane", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {100, new Vector3(0, 1, 5)}, sender = master, passes = false},
                    new {what = "beyond the slack", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {4, new Vector3(0, 1, 6.2f)}, sender = nobody, passes = false},
                    new {what = "no finite point", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {4, new Vector3(float.NaN, 1, 5)}, sender = nobody, passes = false},
                    new {what = "no point", target = (MonoBehaviour)pane, method = "SetLife", args = new object[] {4}, sender = nobody, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(c.target, c.method, c.args, c.sender) == null, c.what);
            });
        }
    }
}
