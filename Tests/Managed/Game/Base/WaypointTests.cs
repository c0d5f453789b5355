using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Bot routes laid out as scene objects: a path's waypoints in child order, the kinds of
    // character it allows, and each waypoint's links and side-by-side places.
    public class WaypointTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        public WaypointTests()
        {
            foreach (Type type in new[] {typeof(NPath), typeof(Node)})
                BaseProbe.RegisterRuntimeScript(type);
        }

        void Run(Action test)
        {
            try
            {
                test();
            }
            finally
            {
                foreach (GameObject gameObject in made)
                    if (gameObject != null)
                        Object.DestroyImmediate(gameObject);
            }
        }

        GameObject Make(string name, Transform parent = null)
        {
            var gameObject = new GameObject(name);
            made.Add(gameObject);
            gameObject.transform.parent = parent;
            return gameObject;
        }

        [Test]
        public void APathListsItsDirectChildrenInOrderWithNullForAChildWithoutAWaypoint()
        {
            Run(() => {
                NPath path = Make("Route").AddComponent<NPath>();
                Node first = Make("First", path.transform).AddComponent<Node>();
                Transform plain = Make("Marker", path.transform).transform;
                Make("Below the marker", plain).AddComponent<Node>();
                Node last = Make("Last", path.transform).AddComponent<Node>();
                var nodes = new List<Node>(path.nodes);
                Assert.AreEqual(3, nodes.Count);
                Assert.IsTrue(ReferenceEquals(first, nodes[0]));
                Assert.IsTrue(nodes[1] == null, "the marker has none, and its child is not the path's");
                Assert.IsTrue(ReferenceEquals(last, nodes[2]));
                Assert.IsFalse(first.gameObject.active, "waypoints are inactive while a match runs");
                Assert.IsTrue(path.gameObject.active);
            });
        }

        [Test]
        public void APathAllowsSoldiersMonstersBothOrNone()
        {
            var cases = new[] {
                new {soldiers = true, monsters = false, types = new[] {PlType.Soldier}},
                new {soldiers = true, monsters = true, types = new[] {PlType.Soldier, PlType.Monster, PlType.FatMonster}},
                new {soldiers = false, monsters = true, types = new[] {PlType.Monster, PlType.FatMonster}},
                new {soldiers = false, monsters = false, types = new PlType[0]},
            };
            Run(() => {
                NPath path = Make("Route").AddComponent<NPath>();
                Assert.IsTrue(path.soldiers && !path.monsters, "soldiers only at first");
                foreach (var c in cases)
                {
                    path.soldiers = c.soldiers;
                    path.monsters = c.monsters;
                    IEnumerable<PlType> types = path.plTypes;
                    string what = "soldiers " + c.soldiers + ", monsters " + c.monsters;
                    Assert.AreSequenceEqual(c.types, new List<PlType>(types), what);
                    Assert.AreSequenceEqual(c.types, new List<PlType>(types), what + ", again");
                }
            });
        }

        [Test]
        public void AWaypointGivesPlacesToItsLeftAndSkipsLinksThatAreGone()
        {
            var cases = new[] {
                new {turn = 0f, offset = 0f, expected = new Vector3(3, 0, 4)},
                new {turn = 0f, offset = 1.5f, expected = new Vector3(1.5f, 0, 4)},
                new {turn = 90f, offset = 2f, expected = new Vector3(3, 0, 6)},
                new {turn = 90f, offset = -2f, expected = new Vector3(3, 0, 2)},
            };
            Run(() => {
                Node node = Make("Waypoint").AddComponent<Node>();
                node.transform.position = new Vector3(3, 0, 4);
                foreach (var c in cases)
                {
                    node.transform.rotation = Quaternion.Euler(0, c.turn, 0);
                    Vector3 at = node.GetPos(c.offset);
                    Assert.IsTrue((at - c.expected).magnitude < 1e-4f, "turned " + c.turn + ", offset " + c.offset + ": " + at);
                }
                Node kept = Make("Kept").AddComponent<Node>();
                Node gone = Make("Gone").AddComponent<Node>();
                node.links.AddRange(new[] {gone, kept, null});
                Object.DestroyImmediate(gone.gameObject);
                var linked = new List<Node>(node.Nodes);
                Assert.AreEqual(1, linked.Count);
                Assert.IsTrue(ReferenceEquals(kept, linked[0]));
            });
        }
    }
}
