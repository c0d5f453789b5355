using System;
using System.Collections.Generic;
using System.Linq;
using System.Security.Cryptography;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    public class FieldScript : Bs
    {
        public int health = 5;
    }

    public class ExtTests
    {
        public ExtTests()
        {
            BaseProbe.RegisterRuntimeScript(typeof(HelperScript));
            BaseProbe.RegisterRuntimeScript(typeof(FieldScript));
        }

        static string Names(IEnumerable<Transform> transforms)
        {
            return string.Join(" ", transforms.Select(t => t.name).ToArray());
        }

        static GameObject Child(string name, GameObject parent)
        {
            var child = new GameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }

        [Test]
        public void TransformsAreWalkedDepthFirstAndUpToTheRoot()
        {
            var root = new GameObject("root");
            try
            {
                GameObject a = Child("A", root);
                GameObject a1 = Child("A1", a);
                Child("B", root);
                Assert.AreEqual("root A A1 B", Names(root.transform.GetTransforms()));
                Assert.AreEqual("A1 A root", Names(a1.transform.Parent()));
                Assert.AreEqual("", Names(((Transform)null).Parent()));
                Assert.IsTrue(ReferenceEquals(a1.transform, root.transform.FindInChild("A1")));
                Assert.IsNull(root.transform.FindInChild("C"));
                root.SetLayer(12);
                Assert.AreEqual(12, a1.layer);
                a.layer = 3;
                root.transform.SetLayer(12, 17);
                Assert.AreEqual(3, a.layer, "another layer stays");
                Assert.AreEqual(17, a1.layer);
                a.transform.SetActive(false);
                Assert.IsFalse(a1.active);
                Assert.IsTrue(root.active);
            }
            finally
            {
                Object.DestroyImmediate(root);
            }
        }

        [Test]
        public void AParentSearchLooksFiveTransformsUp()
        {
            var levels = new List<GameObject> {new GameObject("0")};
            try
            {
                for (int i = 1; i <= 5; ++i)
                    levels.Add(Child(i.ToString(), levels[i - 1]));
                Transform deepest = levels[5].transform;
                HelperScript four = levels[1].AddComponent<HelperScript>();
                Assert.IsTrue(ReferenceEquals(four, deepest.GetComponentInParrent<HelperScript>()), "4 levels up");
                Assert.IsTrue(ReferenceEquals(four, deepest.GetMonoBehaviorInParrent()));
                Object.DestroyImmediate(four);
                levels[0].AddComponent<HelperScript>();
                Assert.IsNull(deepest.GetComponentInParrent<HelperScript>(), "5 levels up");
                Assert.IsNotNull(levels[0].AddOrGet<HelperScript>());
                Assert.AreEqual(1, levels[0].GetComponents<HelperScript>().Length, "got, not added");
            }
            finally
            {
                Object.DestroyImmediate(levels[0]);
            }
        }

        class Item
        {
            public readonly string name;

            public Item(string name)
            {
                this.name = name;
            }
        }

        [Test]
        public void SequenceHelpersWrapAndHandleNothing()
        {
            var numbers = new List<int> {1, 2, 3};
            Assert.AreEqual(2, numbers.Next(1));
            Assert.AreEqual(1, numbers.Next(3), "wraps after the last");
            Assert.AreEqual(1, numbers.Next(9), "absent: the first");
            Assert.Throws<InvalidOperationException>(() => new List<int>().Next(1));
            Item a = new Item("a"), b = new Item("b"), c = new Item("c");
            var items = new List<Item> {a, b, c};
            Assert.IsTrue(ReferenceEquals(c, items.Prev(a)), "wraps before the first");
            Assert.IsTrue(ReferenceEquals(a, items.Prev(b)));
            Assert.IsTrue(ReferenceEquals(c, items.Prev(new Item("b"))), "not the same object: the last");
            Assert.IsNull(new List<Item>().Prev(a));
            Assert.AreEqual(1, items.SelectIndex(b));
            Assert.AreEqual(-1, items.SelectIndex(new Item("b")));
            Assert.AreEqual("b c", string.Join(" ", items.TakeLast(2).Select(i => i.name).ToArray()));
            Assert.AreEqual(3, items.TakeLast(5).Count());
            Assert.IsNull(new List<Item>().Random());
            Assert.IsTrue(items.Contains(items.Random()));
            Assert.AreEqual(float.MinValue, new List<Item>().Max(i => 1f));
            Assert.AreEqual(float.MaxValue, new List<Item>().Min(i => 1f));
            Assert.AreEqual(3f, new[] {1f, float.NaN, 3f}.Max(f => f), "NaN is skipped");
            Assert.AreEqual(1f, new[] {float.NaN, 1f, 3f}.Min(f => f));
            int result = -1;
            string console = BaseProbe.Console(() => result = new List<int>().Max());
            Assert.AreEqual(0, result);
            Assert.IsTrue(console.Contains("Max of no numbers"), console);
            Assert.AreEqual(7, new[] {7, -2}.Max());
            int asked = 0;
            Assert.IsTrue(new[] {1, 2, 3}.Any(x => { ++asked; return x == 2; }));
            Assert.AreEqual(2, asked, "stops at the first");
            Assert.IsTrue(new int[0].All(x => false));
            Assert.IsFalse(new int[0].Any());
        }

        [Test]
        public void FieldsTextsAndConversions()
        {
            var holder = new GameObject("Fields");
            try
            {
                FieldScript script = holder.AddComponent<FieldScript>();
                Assert.AreEqual(5, script.GetValue<int>("health"));
                script.SetValue("health", 7);
                Assert.AreEqual(7, script.health);
                Assert.Throws<NullReferenceException>(() => script.GetValue<int>("armour"));
                Assert.Throws<InvalidCastException>(() => script.GetValue<string>("health"));
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
            Assert.AreSequenceEqual(new[] {"a", "", "b"}, "a,,b".Split(","));
            Assert.AreSequenceEqual(new[] {"one", "two"}, "one\r\n\r\ntwo\n".Split2());
            Assert.AreEqual(TouchPhase.Ended, "Ended".Parse<TouchPhase>());
            Assert.Throws<ArgumentException>(() => "Nothing".Parse<TouchPhase>());
            Assert.IsTrue(5.toBool());
            Assert.IsFalse(0.toBool());
            Assert.AreEqual(1, true.toInt());
        }

        static string Md5Hex(byte[] bytes)
        {
            using (MD5 md5 = MD5.Create())
                return BitConverter.ToString(md5.ComputeHash(bytes)).Replace("-", "").ToLowerInvariant();
        }

        [Test]
        public void TheTextHashIsTheMD5OfTheTextTwice()
        {
            Assert.AreEqual("d41d8cd98f00b204e9800998ecf8427e", Ext.CalculateMD5Hash(""));
            Assert.AreEqual(Md5Hex(Encoding.ASCII.GetBytes("abcabc")), Ext.CalculateMD5Hash("abc"));
            // Two names that differ only outside ASCII must not sign alike.
            Assert.AreNotEqual(Ext.CalculateMD5Hash("zoë"), Ext.CalculateMD5Hash("zoé"));
            Assert.AreEqual(Md5Hex(Encoding.UTF8.GetBytes("zoëzoë")), Ext.CalculateMD5Hash("zoë"));
        }
    }
}
