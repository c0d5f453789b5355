using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    public class GameObjectTests
    {
        const string kLayerRangeError =
            "A game object can only be in one layer. The layer needs to be in the range [0...31]";

        [Test]
        public void TheConstructorsMakeAnActiveGameObjectWithATransform()
        {
            var unnamed = new GameObject();
            Assert.AreEqual("New Game Object", unnamed.name);
            Assert.IsTrue(unnamed.active);
            Component[] components = unnamed.GetComponents(typeof(Component));
            Assert.AreEqual(1, components.Length);
            Assert.IsTrue(components[0] == unnamed.transform);
            Assert.IsTrue(unnamed.gameObject == unnamed);

            var named = new GameObject("Named");
            var nullName = new GameObject(null);
            Assert.AreEqual("Named", named.name);
            Assert.AreEqual("New Game Object", nullName.name);
            foreach (GameObject made in new[] { unnamed, named, nullName })
                Object.DestroyImmediate(made);
        }

        [Test]
        public void TheConstructorWithTypesSkipsWhatCannotBeAdded()
        {
            GameObject made = null;
            string console = BaseClassProbe.Console(
                () => made = new GameObject("Typed", typeof(Collider), typeof(Transform)));
            Assert.AreEqual("Typed", made.name);
            Assert.AreEqual(1, made.GetComponents(typeof(Component)).Length);
            Assert.IsTrue(console.Contains("Collider"), console);
            Object.DestroyImmediate(made);
        }

        [Test]
        public void AddComponentFailsWithTheReasonLogged()
        {
            var host = new GameObject("Adding");
            Func<Component>[] adds = {
                () => host.AddComponent("NoSuchComponent"),
                () => host.AddComponent("Collider"),
                () => host.AddComponent(typeof(Collider)),
                () => host.AddComponent<Collider>(),
            };
            for (int i = 0; i < adds.Length; ++i)
            {
                Component added = null;
                string console = BaseClassProbe.Console(() => added = adds[i]());
                Assert.IsNull(added, "add " + i);
                Assert.AreNotEqual("", console, "add " + i + " says why");
            }
            Assert.AreEqual(1, host.GetComponents<Component>().Length);
            Object.DestroyImmediate(host);
        }

        [Test]
        public void CreatePrimitiveRefusesUnknownShapes()
        {
            foreach (int value in new[] { -1, 5, 7 })
                Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)value), "value " + value);
        }

        [Test]
        public void LayersOutsideTheRangeAreLoggedAndLeftAlone()
        {
            var host = new GameObject("Layered");
            foreach (int layer in new[] { 0, 8, 31 })
            {
                host.layer = layer;
                Assert.AreEqual(layer, host.layer);
            }
            foreach (int layer in new[] { 32, -1, int.MinValue })
            {
                string console = BaseClassProbe.Console(() => host.layer = layer);
                Assert.IsTrue(console.Contains(kLayerRangeError), "layer " + layer + ": " + console);
                Assert.AreEqual(31, host.layer, "layer " + layer);
            }
            Object.DestroyImmediate(host);
        }

        [Test]
        public void TheStaticFlagsAlwaysReadFalse()
        {
            var host = new GameObject("Static");
            host.isStatic = true;
            Assert.IsFalse(host.isStatic);
            Assert.IsFalse(host.isStaticBatchable);
            Object.DestroyImmediate(host);
        }

        [Test]
        public void TagSearchesSeeActiveTaggedGameObjects()
        {
            var first = new GameObject("First respawn");
            var second = new GameObject("Second respawn");
            var hidden = new GameObject("Inactive respawn");
            foreach (GameObject g in new[] { first, second, hidden })
                g.tag = "Respawn";
            hidden.active = false;

            GameObject[] found = GameObject.FindGameObjectsWithTag("Respawn");
            Assert.AreEqual(typeof(GameObject[]), found.GetType());
            Assert.AreEqual(2, found.Length);
            Assert.IsTrue(Array.IndexOf(found, hidden) < 0);
            Assert.IsTrue(GameObject.FindWithTag("Respawn") == first ||
                          GameObject.FindWithTag("Respawn") == second);
            Assert.IsTrue(GameObject.FindGameObjectWithTag("Respawn"));
            Assert.IsTrue(first.CompareTag("Respawn"));

            Assert.IsNull(GameObject.FindWithTag("Untagged"), "the untagged list is not searched");
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Untagged").Length);
            BaseClassProbe.ThrowsEngineException("Tag: Unknown is not defined!",
                                                 () => GameObject.FindWithTag("Unknown"), "find");
            BaseClassProbe.ThrowsEngineException("Tag: Unknown is not defined!",
                                                 () => GameObject.FindGameObjectsWithTag("Unknown"),
                                                 "find all");
            foreach (GameObject g in new[] { first, second, hidden })
                Object.DestroyImmediate(g);
        }

        [Test]
        public void FindTakesNamesAndPaths()
        {
            // "FindRoot/Leaf" under a root, and a non-root "FindInner" holding "Deep".
            var root = new GameObject("FindRoot");
            var leaf = new GameObject("Leaf");
            leaf.transform.parent = root.transform;
            var inner = new GameObject("FindInner");
            inner.transform.parent = root.transform;
            var deep = new GameObject("Deep");
            deep.transform.parent = inner.transform;
            var hidden = new GameObject("Hidden");
            hidden.transform.parent = root.transform;
            hidden.active = false;

            FindCase[] cases = {
                new FindCase("FindRoot", "FindRoot"),
                new FindCase("/FindRoot", "FindRoot"),
                new FindCase("/FindRoot/Leaf", "Leaf"),
                new FindCase("FindRoot/Leaf", "Leaf"),
                new FindCase("FindInner/Deep", "Deep"),
                new FindCase("/FindInner/Deep", null),
                new FindCase("FindRoot/Hidden", null),
                new FindCase("Hidden", null),
                new FindCase("", null),
                new FindCase("/", null),
            };
            foreach (FindCase c in cases)
            {
                GameObject found = GameObject.Find(c.path);
                Assert.AreEqual(c.found, found ? found.name : null, "path \"" + c.path + "\"");
            }
            Object.DestroyImmediate(root);
        }

        [Test]
        public void GetComponentInChildrenSkipsOnlyTheInactiveObjectsOwnComponents()
        {
            var parent = new GameObject("Inactive parent");
            var child = new GameObject("Active child");
            child.transform.parent = parent.transform;
            Assert.IsTrue(parent.GetComponentInChildren(typeof(Transform)) == parent.transform,
                          "its own before its children");
            parent.active = false;
            child.active = true;
            Assert.IsTrue(parent.GetComponentInChildren<Transform>() == child.transform);
            Assert.IsNull(parent.GetComponentInChildren(typeof(Rigidbody)));

            Assert.AreEqual(1, parent.GetComponentsInChildren(typeof(Transform)).Length);
            Assert.AreEqual(2, parent.GetComponentsInChildren<Transform>(true).Length);
            Assert.AreEqual(typeof(Transform[]),
                            parent.GetComponentsInChildren<Transform>().GetType());
            Object.DestroyImmediate(parent);
        }

        [Test]
        public void SetActiveRecursivelyReachesTheWholeHierarchy()
        {
            var parent = new GameObject("Recursive parent");
            var child = new GameObject("Recursive child");
            child.transform.parent = parent.transform;
            parent.SetActiveRecursively(false);
            Assert.IsFalse(parent.active);
            Assert.IsFalse(child.active);
            parent.SetActiveRecursively(true);
            Assert.IsTrue(child.active);
            Object.DestroyImmediate(parent);
        }

        [Test]
        public void ADestroyedGameObjectRaisesTheEmptyNullReference()
        {
            var gone = new GameObject("Destroyed");
            Object.DestroyImmediate(gone);
            Action[] calls = {
                () => gone.GetComponent(typeof(Transform)),
                () => gone.GetComponent("Transform"),
                () => gone.GetComponents(typeof(Transform)),
                () => { Transform t = gone.transform; },
                () => { Collider c = gone.collider; },
                () => { int layer = gone.layer; },
                () => gone.layer = 1,
                () => { bool active = gone.active; },
                () => gone.active = true,
                () => gone.SetActiveRecursively(true),
                () => { bool isStatic = gone.isStatic; },
                () => { string tag = gone.tag; },
                () => gone.tag = "Player",
                () => gone.CompareTag("Player"),
                () => gone.AddComponent("Transform"),
                () => gone.AddComponent(typeof(Transform)),
                () => gone.SampleAnimation(null, 0.0F),
            };
            for (int i = 0; i < calls.Length; ++i)
                BaseClassProbe.ThrowsEmptyNullReference(calls[i], "call " + i);
            BaseClassProbe.ThrowsEngineException("Tag: Unknown is not defined!",
                                                 () => gone.CompareTag("Unknown"),
                                                 "the tag is checked first");
        }

        [Test]
        public void SampleAnimationNeedsAClip()
        {
            var host = new GameObject("Sampled");
            BaseClassProbe.ThrowsEmptyNullReference(() => host.SampleAnimation(null, 1.0F), "clip");
            Object.DestroyImmediate(host);
        }

        [Test]
        public void TheRetiredAnimationCallsOnlyLog()
        {
            var gone = new GameObject("Retired calls");
            Object.DestroyImmediate(gone);
            string stop = BaseClassProbe.Console(() => gone.StopAnimation());
            Assert.IsTrue(stop.Contains(
                "gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();"), stop);
            string play = BaseClassProbe.Console(() => gone.PlayAnimation(null));
            Assert.IsTrue(play.Contains("gameObject.PlayAnimation(); is not supported anymore."), play);
        }
    }
}
