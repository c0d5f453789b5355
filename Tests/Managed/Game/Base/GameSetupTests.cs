using System;
using System.Collections.Generic;
using System.Diagnostics;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The match controller's set-up on a small map made in the test: its root, bounds, props,
    // spawns, layer collisions and mode fixes, its remote calls' guard and its map-play report.
    public class GameSetupTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        Loader loader;
        int now;

        public GameSetupTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Account), typeof(Game), typeof(Glass), typeof(Door),
                                         typeof(Hostage), typeof(ParleyView), typeof(ParleyHandler)})
                BaseProbe.RegisterRuntimeScript(type);
            BaseProbe.UsePhysicsManager();
            BaseProbe.UseGameNames();
        }

        GameObject Make(string name, string tag = null)
        {
            var gameObject = new GameObject(name);
            if (tag != null)
                gameObject.tag = tag;
            made.Add(gameObject);
            return gameObject;
        }

        GameObject Box(string name, Vector3 position, Vector3 size, Transform parent = null, string tag = null)
        {
            GameObject box = Make(name, tag);
            box.transform.position = position;
            box.AddComponent<BoxCollider>().size = size;
            if (parent != null)
                box.transform.parent = parent;
            return box;
        }

        GameObject Prefab<T>(string name) where T : Component
        {
            GameObject prefab = Make(name);
            prefab.AddComponent<ParleyView>();
            prefab.AddComponent<NetworkView>();
            prefab.AddComponent<T>();
            return prefab;
        }

        // A map of two roots, the smaller first, with two glass placeholders, a door, a hostage
        // and the spawns; the test runs on a loader of the back end given: a server alone on a
        // loopback port, or Parley offline.
        void OnMap(bool engine, Action<Game> test, Action<Loader> configure = null)
        {
            ParleyNetwork.offlineMode = !engine;
            BaseProbe.BeginNetwork();
            try
            {
                if (engine)
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
                GameObject loaderHolder = Make("Loader");
                loader = loaderHolder.AddComponent<Loader>();
                loader.vektuNetwork = engine;
                loader.netStarted = true;
                loader.android = false;
                loader.account = loaderHolder.AddComponent<Account>();
                loader.account.siteUrl = BaseProbe.HttpBase() + "/";
                // The account asks for its site data as it wakes; no service answers it here.
                var settling = Stopwatch.StartNew();
                while (loader.previewTimer.Count > 0 && settling.ElapsedMilliseconds < 10000)
                {
                    BaseProbe.PumpWeb(5);
                    loader.previewTimer.Update();
                }
                loader.mapPath = "maps/Yard.map";
                if (configure != null)
                    configure(loader);
                Transform shed = Box("Shed", new Vector3(30, 2, 30), new Vector3(4, 4, 4)).transform;
                Transform yard = Box("Yard", Vector3.zero, new Vector3(60, 8, 60)).transform;
                Box("Crate", new Vector3(-20, -3, 5), new Vector3(1, 1, 1), yard);
                Box("Pane", new Vector3(0, 1, 9), new Vector3(2, 2, 0.1f), null, GameNames.Tags.Glass);
                Box("40", new Vector3(0, 1, 3), new Vector3(2, 2, 0.1f), null, GameNames.Tags.Glass);
                Box("Gate", new Vector3(5, 1, 0), new Vector3(1, 2, 0.2f), null, GameNames.Tags.Door);
                Make("Hostage place", GameNames.Tags.Hostage).transform.position = new Vector3(7, 0, 7);
                foreach (string tag in new[] {GameNames.Tags.Team1Spawn, GameNames.Tags.Team1Spawn, GameNames.Tags.Team2Spawn,
                                              GameNames.Tags.BotPoint, GameNames.Tags.BotPoint, GameNames.Tags.BotPoint})
                    Make(tag, tag).AddComponent<BoxCollider>().size = new Vector3(0.1f, 0.1f, 0.1f);
                Assert.AreNotEqual(shed.root, yard.root);

                GameObject holder = Make("Game");
                holder.SetActiveRecursively(false);
                holder.AddComponent<ParleyView>();
                holder.AddComponent<NetworkView>();
                Game game = holder.AddComponent<Game>();
                game.glassPrefab = Prefab<Glass>("Glass prefab");
                game.glassPrefab.GetComponent<Glass>().life = 7;
                game.doorPrefab = Prefab<Door>("Door prefab");
                game.hostagePrefab = Prefab<Hostage>("Hostage prefab");
                game.timer = new ferk.Timer(() => now);
                if (engine)
                    for (int i = 0; i < 2; ++i)
                        game.viewIdPool.Push(Network.AllocateViewID());
                holder.active = true;
                test(game);
            }
            finally
            {
                Network.Disconnect();
                BaseProbe.EndNetwork();
                ParleyNetwork.offlineMode = false;
                ParleyNetwork.networkingPeer.parleyViews.Clear();
                foreach (GameObject gameObject in made)
                    if (gameObject != null)
                        Object.DestroyImmediate(gameObject);
                made.Clear();
                Bs._Loader = null;
                Bs._Game = null;
                for (int a = 0; a < 32; ++a)
                    for (int b = 0; b < 32; ++b)
                        Physics.IgnoreLayerCollision(a, b, false);
            }
        }

        // The props made under the level, by view number.
        static List<T> Found<T>(Game game) where T : Component
        {
            var found = new List<T>();
            foreach (Object component in Object.FindObjectsOfType(typeof(T)))
                if (ReferenceEquals(((T)component).transform.parent, game.level))
                    found.Add((T)component);
            found.Sort((a, b) => ParleyView.Get(a).viewID.ID.CompareTo(ParleyView.Get(b).viewID.ID));
            return found;
        }

        [Test]
        public void TheLargestTallColliderGivesTheLevelAndTheBoundsCoverItsColliders()
        {
            OnMap(false, game => {
                Assert.AreEqual("Yard", game.level.name);
                Assert.IsTrue(ReferenceEquals(game, Bs._Game));
                Assert.AreEqual(new Vector3(-30, -4, -30), game.mapMin);
                Assert.AreEqual(new Vector3(30, 4, 30), game.mapMax);
            });
        }

        // Numbered glass first (nearest the origin first), then doors, then hostages.
        [Test]
        public void ParleyPropsGetTheSameViewNumbersInOrderAndTheirPlaceholdersLook()
        {
            OnMap(false, game => {
                List<Glass> glass = Found<Glass>(game);
                List<Door> doors = Found<Door>(game);
                List<Hostage> hostages = Found<Hostage>(game);
                Assert.AreEqual(2, glass.Count);
                Assert.AreEqual(1, doors.Count);
                Assert.AreEqual(1, hostages.Count);
                var ids = new List<int>();
                foreach (Component prop in new Component[] {glass[0], glass[1], doors[0], hostages[0]})
                {
                    ids.Add(ParleyView.Get(prop).viewID.ID);
                    Assert.IsTrue(ReferenceEquals(game.level, prop.transform.parent), prop.name);
                }
                Assert.AreSequenceEqual(new[] {51, 52, 53, 54}, ids);
                Assert.AreEqual(40, glass[0].life, "the placeholder named 40, nearest");
                Assert.AreEqual(7, glass[1].life, "a name that is no number keeps the prefab's");
                Assert.AreEqual(new Vector3(0, 1, 3), glass[0].transform.position);
                Assert.AreEqual(new Vector3(5.5f, 2, 0.1f), doors[0].transform.position, "the door's maximum corner");
                Assert.AreEqual(new Vector3(7, 0.2f, 7), hostages[0].transform.position);
                Transform look = glass[0].transform.GetChild(0);
                Assert.AreEqual(GameNames.Layers.Props.number, look.gameObject.layer);
                Assert.IsFalse(look.gameObject.isStatic);
                foreach (GameObject placeholder in made)
                    if (placeholder != null && (placeholder.name == "40" || placeholder.name == "Gate"))
                        Assert.IsFalse(placeholder.active, placeholder.name);
                Assert.AreEqual(999, ParleyView.Get(game).GetSceneID());
            });
        }

        // The master's IDs run out after two props: the rest get no identity and one error.
        [Test]
        public void MorePropsThanViewIdsLeavesTheRestWithoutIdentity()
        {
            OnMap(true, game => {
                    Assert.AreEqual(0, Found<Glass>(game).Count, "made on the master's call");
                    string log = BaseProbe.Console(game.MakeGlass);
                    int errors = log.Split(new[] {"no view ID is left"}, StringSplitOptions.None).Length - 1;
                    Assert.AreEqual(1, errors, log);
                    var numbered = 0;
                    foreach (Object view in Object.FindObjectsOfType(typeof(NetworkView)))
                        if (((NetworkView)view).viewID != NetworkViewID.unassigned && ReferenceEquals(((Component)view).transform.parent, game.level))
                            ++numbered;
                    Assert.AreEqual(2, numbered);
                    Assert.AreEqual(4, Found<Glass>(game).Count + Found<Door>(game).Count + Found<Hostage>(game).Count);
                });
        }

        [Test]
        public void AMapWithoutATallColliderStopsTheMatchNamingTheMap()
        {
            GameObject holder = null;
            try
            {
                var low = new GameObject("Flat");
                low.AddComponent<BoxCollider>().size = new Vector3(50, 3, 50);
                made.Add(low);
                holder = new GameObject("Game");
                Game game = null;
                string log = BaseProbe.Console(() => game = holder.AddComponent<Game>());
                Assert.IsTrue(log.Contains("has no collider taller than 3"), log);
                Assert.IsTrue(log.Contains("Match: the map "), log);
                Assert.IsNull(game.level);
                Assert.IsFalse(game.enabled);
            }
            finally
            {
                Object.DestroyImmediate(holder);
                foreach (GameObject gameObject in made)
                    Object.DestroyImmediate(gameObject);
                made.Clear();
                Bs._Game = null;
            }
        }

        // Survival forces custom settings on before the custom check; without custom settings
        // the match plays by the standard rules.
        [Test]
        public void TheModeFixesComeBeforeTheMatch()
        {
            var cases = new[] {
                new {survival = true, custom = false, zombie = true, thirdPerson = true, wantCustom = true, wantSurvival = true},
                new {survival = false, custom = false, zombie = true, thirdPerson = false, wantCustom = false, wantSurvival = false},
                new {survival = false, custom = true, zombie = true, thirdPerson = true, wantCustom = true, wantSurvival = false},
            };
            foreach (var c in cases)
            {
                OnMap(false, game => {
                    string what = "survival " + c.survival + ", custom " + c.custom;
                    Assert.AreEqual(c.wantCustom, game.Custom, what);
                    Assert.AreEqual(c.wantSurvival, game.Survival, what);
                    Assert.AreEqual(c.wantCustom && !c.survival, game.ZombieMode, what);
                    Assert.AreEqual(c.thirdPerson, game.thirdPersonCam, what);
                    Assert.IsTrue(game.slowDown, what);
                }, l => {
                    l.survival = c.survival;
                    l.custom = c.custom;
                    l.zombieMode = c.zombie;
                });
            }
        }

        [Test]
        public void StartSetsTheLayerCollisionsAndHidesTheSpawns()
        {
            OnMap(false, game => {
                game.SendMessage("Start", SendMessageOptions.ReceiverExpected);
                GameNames.Layers.Layer[] set = GameNames.Layers.CollisionSet;
                // Which of the set each collides with, by index.
                var collides = new Dictionary<int, int[]> {
                    {0, new int[0]}, {1, new[] {2}}, {3, new[] {2, 4}}, {5, new[] {2, 5, 4}},
                };
                foreach (KeyValuePair<int, int[]> entry in collides)
                {
                    int layer = set[entry.Key].number;
                    for (int other = 0; other <= 30; ++other)
                    {
                        bool kept = Array.Exists(entry.Value, index => set[index].number == other);
                        Assert.AreEqual(!kept, Physics.GetIgnoreLayerCollision(layer, other), set[entry.Key].name + " and layer " + other);
                    }
                }
                Assert.AreEqual(2, game.tSpawns.Length);
                Assert.AreEqual(1, game.ctSpawns.Length);
                Assert.AreEqual(3, game.botPoints.Length);
                foreach (GameObject[] points in new[] {game.tSpawns, game.ctSpawns, game.botPoints})
                    foreach (GameObject point in points)
                    {
                        Assert.IsFalse(point.active, point.name);
                        Assert.IsTrue(ReferenceEquals(game.level, point.transform.parent), point.name);
                    }
                Assert.IsFalse(game.navOk, "no navigation mesh here");
            });
        }

        // Five fields five minutes after the start, with the game type of the start.
        [Test]
        public void TheMapPlayReportGoesAfterFiveMinutes()
        {
            OnMap(false, game => {
                int before = BaseProbe.HttpRequestCount("/" + GameNames.Web.MapPlayed);
                game.SendMessage("Start", SendMessageOptions.ReceiverExpected);
                loader.teamDeathMatch = true;
                // One due action an update: the three hints go in the last milliseconds before.
                now += 299997;
                for (int i = 0; i < 3; ++i, ++now)
                    game.timer.Update();
                Assert.AreEqual(0, loader.previewTimer.Count, "nothing sent before five minutes");
                now += 2;
                game.timer.Update();
                Assert.AreEqual(1, loader.previewTimer.Count, "the report is in flight");
                var clock = Stopwatch.StartNew();
                while (loader.previewTimer.Count > 0 && clock.ElapsedMilliseconds < 10000)
                {
                    BaseProbe.PumpWeb(5);
                    loader.previewTimer.Update();
                }
                Assert.AreEqual(before + 1, BaseProbe.HttpRequestCount("/" + GameNames.Web.MapPlayed));
                // The five fields in order, with the game type of the start: offline, whatever the
                // flags became later.
                Assert.AreEqual("map=maps%2fYard.map&teamdeathmatch=0&bomb=0&zombies=0&offline=1", BaseProbe.LastBody("/" + GameNames.Web.MapPlayed));
            }, l => l.offlineMode = true);
        }

        [Test]
        public void TurnLightsOnDoesNothingOnATouchDevice()
        {
            OnMap(false, game => {
                GameObject sun = Make("Sun");
                Light light = sun.AddComponent<Light>();
                light.type = LightType.Directional;
                Color ambient = RenderSettings.ambientLight;
                game.TurnLightsOn(false);
                Assert.IsTrue(game.lightsOn);
                Assert.IsTrue(light.enabled);
                Assert.AreEqual(ambient, RenderSettings.ambientLight);
            }, l => l.android = true);
        }

        // Only the master may send them; the props once, the scale 1 or the slow motion's.
        [Test]
        public void TheGuardLetsTheMastersSetUpCallsThroughOnly()
        {
            OnMap(false, game => {
                int master = ParleyNetwork.masterClient.ID;
                BaseProbe.FreshReportWindow();
                var cases = new[] {
                    new {method = "SetTimeScale", args = new object[] {1f}, sender = master, allowed = true},
                    new {method = "SetTimeScale", args = new object[] {0.6f}, sender = master, allowed = true},
                    new {method = "SetTimeScale", args = new object[] {0.5f}, sender = master, allowed = false},
                    new {method = "SetTimeScale", args = new object[] {1f}, sender = master + 1, allowed = false},
                    new {method = "TurnLightsOn", args = new object[] {false}, sender = master, allowed = true},
                    new {method = "TurnLightsOn", args = new object[] {1}, sender = master, allowed = false},
                    new {method = "TeamDeathMatch", args = new object[] {true}, sender = master + 1, allowed = false},
                    new {method = "TeamDeathMatch", args = new object[] {true}, sender = master, allowed = true},
                    new {method = "MakeGlass", args = new object[0], sender = master, allowed = false},
                };
                foreach (var c in cases)
                {
                    string reason = RemoteCallRules.Check(game, c.method, c.args, c.sender);
                    Assert.AreEqual(c.allowed, reason == null, c.method + " from " + c.sender + ": " + reason);
                }
            });
        }
    }
}
