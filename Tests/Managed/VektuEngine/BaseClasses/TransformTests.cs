using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    public class TransformTests
    {
        const float kTolerance = 1e-5F;
        const string kOutOfBounds = "Transform child out of bounds";

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue((expected - actual).magnitude <= kTolerance,
                          what + ": expected " + expected.ToString("F6") + ", was " +
                              actual.ToString("F6"));
        }

        // The same rotation: q and -q turn alike.
        static void Near(Quaternion expected, Quaternion actual, string what)
        {
            float dot = Math.Abs(Quaternion.Dot(expected, actual));
            Assert.IsTrue(Math.Abs(1.0F - dot) <= kTolerance,
                          what + ": expected " + expected + ", was " + actual);
        }

        static Transform Make(string name)
        {
            return new GameObject(name).transform;
        }

        static Transform MakeChild(string name, Transform parent)
        {
            Transform child = Make(name);
            child.parent = parent;
            return child;
        }

        struct TranslateCase
        {
            public string what;
            public Action<Transform> move;
            public Vector3 expected;
            public TranslateCase(string what, Action<Transform> move, Vector3 expected)
            {
                this.what = what;
                this.move = move;
                this.expected = expected;
            }
        }

        [Test]
        public void TranslateMovesInTheGivenSpace()
        {
            Transform turned = Make("Turned reference");
            turned.rotation = Quaternion.Euler(0, 90, 0);
            Transform gone = Make("Gone reference");
            Object.DestroyImmediate(gone.gameObject);

            TranslateCase[] cases = {
                new TranslateCase("own space", t => t.Translate(0, 0, 1), new Vector3(1, 0, 0)),
                new TranslateCase("world space", t => t.Translate(0, 0, 1, Space.World),
                                  new Vector3(0, 0, 1)),
                new TranslateCase("vector, own space", t => t.Translate(Vector3.forward),
                                  new Vector3(1, 0, 0)),
                new TranslateCase("another transform", t => t.Translate(0, 0, 1, turned),
                                  new Vector3(1, 0, 0)),
                new TranslateCase("a destroyed transform counts as world",
                                  t => t.Translate(Vector3.forward, gone), new Vector3(0, 0, 1)),
            };
            foreach (TranslateCase c in cases)
            {
                Transform moved = Make("Moved");
                moved.rotation = Quaternion.Euler(0, 90, 0);
                moved.localScale = new Vector3(2, 2, 2);
                c.move(moved);
                Near(c.expected, moved.position, c.what);
                Object.DestroyImmediate(moved.gameObject);
            }
            Object.DestroyImmediate(turned.gameObject);
        }

        [Test]
        public void RotatingTwiceByAQuarterIsAHalfTurnInEitherSpace()
        {
            foreach (Space space in new[] { Space.Self, Space.World })
            {
                Transform twice = Make("Twice");
                Transform once = Make("Once");
                twice.rotation = once.rotation = Quaternion.Euler(30, 0, 10);
                twice.Rotate(0, 90, 0, space);
                twice.Rotate(0, 90, 0, space);
                once.Rotate(new Vector3(0, 180, 0), space);
                Near(once.rotation, twice.rotation, space.ToString());
                Object.DestroyImmediate(twice.gameObject);
                Object.DestroyImmediate(once.gameObject);
            }
        }

        [Test]
        public void AxisTurnsTakeDegreesExceptTheRadianForms()
        {
            Transform degrees = Make("Degrees");
            Transform radians = Make("Radians");
            Transform local = Make("Local radians");
            degrees.Rotate(Vector3.up, 90);
            radians.RotateAround(Vector3.up, (float)(Math.PI / 2));
            local.RotateAroundLocal(Vector3.up, (float)(Math.PI / 2));
            Near(Quaternion.Euler(0, 90, 0), degrees.rotation, "Rotate(axis, degrees)");
            Near(Quaternion.Euler(0, 90, 0), radians.rotation, "RotateAround(axis, radians)");
            Near(Quaternion.Euler(0, 90, 0), local.rotation, "RotateAroundLocal(axis, radians)");

            radians.RotateAround(new Vector3(0, 0.001F, 0), 1.0F);
            Near(Quaternion.Euler(0, 90, 0), radians.rotation, "a too short axis does nothing");
            foreach (Transform t in new[] { degrees, radians, local })
                Object.DestroyImmediate(t.gameObject);
        }

        [Test]
        public void RotateAroundAPointMovesAndTurns()
        {
            Transform orbiting = Make("Orbiting");
            orbiting.position = new Vector3(5, 0, 1);
            orbiting.RotateAround(new Vector3(5, 0, 0), Vector3.up, 90);
            Near(new Vector3(6, 0, 0), orbiting.position, "one unit to the side");
            Near(Quaternion.Euler(0, 90, 0), orbiting.rotation, "turned by a quarter");
            Object.DestroyImmediate(orbiting.gameObject);
        }

        [Test]
        public void LookAtTurnsForwardTowardsThePoint()
        {
            Transform looking = Make("Looking");
            looking.position = new Vector3(1, 2, 3);
            looking.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion before = looking.rotation;
            looking.LookAt(looking.position);
            Near(before, looking.rotation, "at its own position nothing changes");

            looking.LookAt(new Vector3(1, 2, 10));
            Near(Vector3.forward, looking.forward, "straight ahead");
            looking.LookAt(new Vector3(1, 12, 3), Vector3.up);
            Near(Vector3.up, looking.forward, "straight above with the up vector as world up");

            Transform target = Make("Target");
            target.position = new Vector3(-4, 2, 3);
            looking.LookAt(target);
            Near(Vector3.left, looking.forward, "at a transform");
            Quaternion atTarget = looking.rotation;
            Object.DestroyImmediate(target.gameObject);
            looking.LookAt(target);
            Near(atTarget, looking.rotation, "a destroyed target is ignored");
            Object.DestroyImmediate(looking.gameObject);
        }

        [Test]
        public void TheAxisPropertiesFollowTheRotation()
        {
            Transform t = Make("Axes");
            t.forward = new Vector3(0, 0, -1);
            Near(new Vector3(0, 0, -1), t.forward, "forward");
            t.up = Vector3.right;
            Near(Vector3.right, t.up, "up");
            t.right = Vector3.forward;
            Near(Vector3.forward, t.right, "right");
            t.eulerAngles = new Vector3(0, 90, 0);
            Near(new Vector3(0, 90, 0), t.eulerAngles, "eulerAngles");
            t.localEulerAngles = new Vector3(0, 45, 0);
            Near(new Vector3(0, 45, 0), t.localEulerAngles, "localEulerAngles");
            Object.DestroyImmediate(t.gameObject);
        }

        [Test]
        public void WorldValuesComeThroughTheParent()
        {
            Transform parent = Make("World parent");
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.Euler(0, 90, 0);
            parent.localScale = new Vector3(2, 2, 2);
            Transform child = MakeChild("World child", parent);
            child.localPosition = new Vector3(0, 0, 1);
            child.localRotation = Quaternion.identity;
            child.localScale = Vector3.one;

            Near(new Vector3(12, 0, 0), child.position, "position");
            Near(new Vector3(2, 2, 2), child.lossyScale, "lossyScale");
            Near(parent.rotation, child.rotation, "rotation");
            Near(child.position, parent.TransformPoint(child.localPosition), "TransformPoint");
            Near(child.localPosition, parent.InverseTransformPoint(child.position),
                 "InverseTransformPoint");
            Near(new Vector3(1, 0, 0), parent.TransformDirection(0, 0, 1),
                 "TransformDirection ignores scale");
            Near(new Vector3(0, 0, 1), parent.InverseTransformDirection(1, 0, 0),
                 "InverseTransformDirection");
            Near(child.position, parent.localToWorldMatrix.MultiplyPoint(child.localPosition),
                 "localToWorldMatrix");
            Near(child.localPosition, parent.worldToLocalMatrix.MultiplyPoint(child.position),
                 "worldToLocalMatrix");

            child.position = new Vector3(10, 4, 0);
            Near(new Vector3(0, 2, 0), child.localPosition, "setting the world position");
            Assert.IsTrue(child.root == parent);
            Assert.IsTrue(parent.root == parent);
            Object.DestroyImmediate(parent.gameObject);
        }

        [Test]
        public void ParentChangesKeepTheWorldPose()
        {
            Transform parent = Make("New parent");
            parent.position = new Vector3(0, 5, 0);
            Transform child = Make("Reparented");
            child.position = new Vector3(1, 1, 1);
            child.parent = parent;
            Assert.IsTrue(child.parent == parent);
            Near(new Vector3(1, 1, 1), child.position, "world position kept");
            Near(new Vector3(1, -4, 1), child.localPosition, "local position");

            parent.parent = child;
            Assert.IsNull(parent.parent, "a loop is refused");
            Assert.IsTrue(child.IsChildOf(parent));
            Assert.IsTrue(child.IsChildOf(child), "a transform counts as its own child");
            Assert.IsFalse(parent.IsChildOf(child));
            BaseClassProbe.ThrowsEmptyNullReference(() => child.IsChildOf(null), "IsChildOf(null)");

            Transform gone = Make("Destroyed parent");
            Object.DestroyImmediate(gone.gameObject);
            child.parent = gone;
            Assert.IsNull(child.parent, "a destroyed parent makes a root");
            Near(new Vector3(1, 1, 1), child.position, "world position kept");
            Object.DestroyImmediate(parent.gameObject);
            Object.DestroyImmediate(child.gameObject);
        }

        [Test]
        public void ChildrenByIndexAndEnumeration()
        {
            Transform parent = Make("Indexed parent");
            var children = new List<Transform>();
            for (int i = 0; i < 4; ++i)
                children.Add(MakeChild("Child " + i, parent));
            Assert.AreEqual(4, parent.childCount);
            Assert.AreEqual(4, parent.GetChildCount());
            Assert.IsTrue(parent.GetChild(3) == children[3]);
            foreach (int index in new[] { -1, 4, int.MaxValue })
                BaseClassProbe.ThrowsEngineException(kOutOfBounds, () => parent.GetChild(index),
                                                     "index " + index);

            var walked = new List<Transform>();
            foreach (Transform child in parent)
                walked.Add(child);
            Assert.AreSequenceEqual(children, walked);

            var enumerator = parent.GetEnumerator();
            BaseClassProbe.ThrowsEngineException(kOutOfBounds, () => { object c = enumerator.Current; },
                                                 "before the first step");
            while (enumerator.MoveNext())
            {
            }
            BaseClassProbe.ThrowsEngineException(kOutOfBounds, () => { object c = enumerator.Current; },
                                                 "after the last step");
            enumerator.Reset();
            Assert.IsTrue(enumerator.MoveNext());
            Assert.IsTrue((Transform)enumerator.Current == children[0]);

            // The count is read at every step, so detaching while walking skips every second one.
            var detached = new List<string>();
            foreach (Transform child in parent)
            {
                detached.Add(child.name);
                child.parent = null;
            }
            Assert.AreSequenceEqual(new[] { "Child 0", "Child 2" }, detached);
            Object.DestroyImmediate(parent.gameObject);
            foreach (Transform child in children)
                if (child)
                    Object.DestroyImmediate(child.gameObject);
        }

        [Test]
        public void DetachChildrenPassesOverAChildThatCannotMove()
        {
            Transform parent = Make("Detaching parent");
            Transform first = MakeChild("First", parent);
            Transform stuck = MakeChild("Being destroyed", parent);
            Transform last = MakeChild("Last", parent);
            first.position = new Vector3(3, 0, 0);
            parent.position = new Vector3(0, 7, 0);
            BaseClassProbe.BeginDestroying(stuck.gameObject);

            parent.DetachChildren();
            Assert.IsNull(first.parent);
            Assert.IsNull(last.parent);
            Near(new Vector3(3, 7, 0), first.position, "world position kept");
            Assert.AreEqual(1, parent.childCount, "only the refused child stays");
            Assert.IsTrue(parent.GetChild(0) == stuck);
            // The half-destroyed game object cannot be destroyed again; it stays with its parent.
            Object.DestroyImmediate(first.gameObject);
            Object.DestroyImmediate(last.gameObject);
        }

        [Test]
        public void FindWalksPathsBelowTheTransform()
        {
            // Root / Twin (no Leaf), Root / Twin / ... and a later Twin that has the Leaf.
            Transform root = Make("Path root");
            Transform firstTwin = MakeChild("Twin", root);
            Transform secondTwin = MakeChild("Twin", root);
            MakeChild("Leaf", secondTwin);
            Transform other = MakeChild("Other", firstTwin);

            FindCase[] cases = {
                new FindCase("Twin", "Twin"),
                new FindCase("Twin/Other", "Other"),
                new FindCase("Twin/Leaf", null),
                new FindCase("Missing", null),
                new FindCase("..", null),
            };
            foreach (FindCase c in cases)
            {
                Transform found = root.Find(c.path);
                Assert.AreEqual(c.found, found ? found.name : null, "path \"" + c.path + "\"");
            }
            Assert.IsTrue(root.Find("Twin") == firstTwin, "the first child of the name");
            Assert.IsTrue(other.Find("..") == firstTwin);
            Assert.IsTrue(other.Find("../../Twin") == firstTwin);
            Assert.IsTrue(other.FindChild("..") == firstTwin);
            Object.DestroyImmediate(root.gameObject);
        }

        [Test]
        public void ADestroyedTransformRaisesTheEmptyNullReference()
        {
            Transform gone = Make("Destroyed transform");
            Object.DestroyImmediate(gone.gameObject);
            Action[] calls = {
                () => { Vector3 p = gone.position; },
                () => gone.localPosition = Vector3.zero,
                () => { Quaternion r = gone.rotation; },
                () => { Matrix4x4 m = gone.localToWorldMatrix; },
                () => { Transform p = gone.parent; },
                () => { int count = gone.childCount; },
                () => gone.Translate(1, 0, 0),
                () => gone.Rotate(0, 90, 0),
                () => gone.LookAt(Vector3.zero),
                () => gone.TransformPoint(Vector3.zero),
                () => gone.DetachChildren(),
                () => gone.Find("x"),
            };
            for (int i = 0; i < calls.Length; ++i)
                BaseClassProbe.ThrowsEmptyNullReference(calls[i], "call " + i);
        }
    }
}
