using System.Collections;
using VektuEngine;
using VektuTesting;

namespace GameParleyTests
{
    public class ExtensionsTests
    {
        [Test]
        public void MergingKeepsByteKeysApartFromStringKeys()
        {
            var source = new Hashtable {{"a", 1}, {(byte)255, "name"}, {"b", null}};
            var target = new Hashtable {{"a", 0}, {(byte)1, true}};
            target.MergeStringKeys(source);
            Assert.AreEqual(3, target.Count);
            Assert.AreEqual(1, target["a"]);
            Assert.IsTrue(target.ContainsKey("b"));
            Assert.IsFalse(target.ContainsKey((byte)255));
            target.Merge(source);
            Assert.AreEqual("name", target[(byte)255]);
            target.Merge(null);
            target.MergeStringKeys(null);
            Hashtable stripped = source.StripToStringKeys();
            Assert.AreEqual(2, stripped.Count);
            Assert.IsFalse(ReferenceEquals(source, stripped));
            Assert.AreEqual(0, ((IDictionary)null).StripToStringKeys().Count);
        }

        [Test]
        public void ContainsAndAlmostEquals()
        {
            Assert.IsFalse(((int[])null).Contains(1));
            Assert.IsTrue(new[] {3, 1}.Contains(1));
            Assert.IsFalse(new[] {3, 1}.Contains(2));
            Assert.IsTrue(new Vector3(1, 0, 0).AlmostEquals(new Vector3(1.1f, 0, 0), 0.02f));
            Assert.IsFalse(new Vector3(1, 0, 0).AlmostEquals(new Vector3(2, 0, 0), 1f), "strictly below");
            Assert.IsTrue(Quaternion.identity.AlmostEquals(Quaternion.Euler(0, 1, 0), 2));
            Assert.IsFalse(Quaternion.identity.AlmostEquals(Quaternion.Euler(0, 5, 0), 2));
        }
    }
}
