using System;
using System.Text;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Scripting
{
    public class TwinTests
    {
        static TextAsset heldByAStaticField;

        static TextAsset MakeTextAsset(string text)
        {
            return TwinProbe.MakeTextAsset(Encoding.UTF8.GetBytes(text));
        }

        [Test]
        public void AnObjectHasOneTwinBoundToIt()
        {
            TextAsset asset = MakeTextAsset("one");
            Assert.IsTrue(ReferenceEquals(asset, TwinProbe.TwinOfInstanceID(asset.GetInstanceID())));
            Assert.IsTrue(asset.GetInstanceID() < 0, "objects made at run time have negative IDs");
            Assert.IsTrue(TwinProbe.IsCachedPointerSet(asset));
            Assert.IsTrue(asset);
            TwinProbe.DestroyNative(asset);
        }

        [Test]
        public void ADestroyedObjectsTwinComparesEqualToNull()
        {
            TextAsset first = MakeTextAsset("first");
            TextAsset second = MakeTextAsset("second");
            int firstID = first.GetInstanceID();
            Assert.IsTrue(first != second);
            Assert.IsFalse(first.Equals(second));

            TwinProbe.DestroyNative(first);
            Assert.IsTrue(first == null);
            Assert.IsTrue(first.Equals(null));
            Assert.IsFalse(first);
            Assert.AreEqual(firstID, first.GetInstanceID(), "the twin keeps its instance ID");
            Assert.IsFalse(TwinProbe.IsCachedPointerSet(first));
            Assert.IsTrue(first != second);

            TwinProbe.DestroyNative(second);
            Assert.IsTrue(first == second, "two destroyed objects are equal");
            Assert.IsNull(TwinProbe.TwinOfInstanceID(firstID));
        }

        [Test]
        public void AHandleNeverBoundComparesEqualToNull()
        {
            var unbound = new Object();
            Assert.IsTrue(unbound == null);
            Assert.IsTrue(unbound == new Object());
            Assert.AreEqual(0, unbound.GetInstanceID());
            Assert.AreEqual(0, unbound.GetHashCode());
        }

        [Test]
        public void AHandleOfAnotherClassDoesNotResolve()
        {
            TextAsset asset = MakeTextAsset("text");
            Object plain = TwinProbe.MakeEditorExtension();
            Assert.IsTrue(TwinProbe.ResolvesAsTextAsset(asset));
            // The cached address is only used once its object is known to be of the class.
            Assert.IsFalse(TwinProbe.ResolvesAsMonoScript(asset));
            Assert.IsFalse(TwinProbe.ResolvesAsTextAsset(plain));
            TwinProbe.DestroyNative(asset);
            TwinProbe.DestroyNative(plain);
        }

        [Test]
        public void ATwinHeldByAScriptStaysBoundThroughAManagedCollection()
        {
            heldByAStaticField = MakeTextAsset("kept");
            Assert.IsTrue(TwinProbe.CollectWithOnlyAWeakHandle(heldByAStaticField));
            Assert.IsTrue(TwinProbe.IsCachedPointerSet(heldByAStaticField),
                          "a live twin must not read as destroyed after the collection");
            Assert.IsTrue(heldByAStaticField);
            Assert.AreEqual("kept", heldByAStaticField.text);
            Assert.IsTrue(ReferenceEquals(heldByAStaticField,
                                          TwinProbe.TwinOfInstanceID(heldByAStaticField.GetInstanceID())));
            TwinProbe.DestroyNative(heldByAStaticField);
            Assert.IsTrue(heldByAStaticField == null);
            heldByAStaticField = null;
        }

        [Test]
        public void ALoadingThreadGetsTheSameTwin()
        {
            TextAsset asset = MakeTextAsset("shared");
            Assert.IsTrue(ReferenceEquals(asset, TwinProbe.TwinOfInstanceIDOnALoadingThread(asset.GetInstanceID())));
            TextAsset fresh = MakeTextAsset("fresh");
            int freshID = fresh.GetInstanceID();
            TwinProbe.DestroyNative(fresh);
            // Not in memory and not in any file.
            Assert.IsNull(TwinProbe.TwinOfInstanceIDOnALoadingThread(freshID));
            Assert.IsNull(TwinProbe.TwinOfInstanceIDOnALoadingThread(0));
            TwinProbe.DestroyNative(asset);
        }

        [Test]
        public void FindObjectsOfTypeAnswersInInstanceIDOrderByMode()
        {
            TextAsset first = MakeTextAsset("a");
            TextAsset hidden = MakeTextAsset("b");
            TextAsset last = MakeTextAsset("c");
            const int dontSave = 4;
            TwinProbe.SetHideFlags(hidden, dontSave);

            Object[] assets = TwinProbe.FindObjectsOfType(typeof(TextAsset), 0);
            Object[] everything = TwinProbe.FindObjectsOfType(typeof(TextAsset), 2);
            Assert.AreEqual(typeof(TextAsset[]), assets.GetType());
            Assert.AreEqual(-1, Array.IndexOf(assets, hidden), "not-saved objects only in mode 2");
            Assert.IsTrue(Array.IndexOf(everything, hidden) >= 0);
            // Run-time IDs count down: the last made comes first.
            Assert.IsTrue(Array.IndexOf(assets, last) < Array.IndexOf(assets, first));
            for (int i = 1; i < everything.Length; ++i)
                Assert.IsTrue(everything[i - 1].GetInstanceID() < everything[i].GetInstanceID());

            TwinProbe.DestroyNative(first);
            TwinProbe.DestroyNative(hidden);
            TwinProbe.DestroyNative(last);
            Assert.AreEqual(-1, Array.IndexOf(TwinProbe.FindObjectsOfType(typeof(TextAsset), 2), first));
        }

        [Test]
        public void FindObjectsOfTypeRefusesTypesThatAreNoEngineObjects()
        {
            TwinProbe.BeginLogCapture();
            Assert.IsNull(TwinProbe.FindObjectsOfType(typeof(string), 0));
            Assert.IsNull(TwinProbe.FindObjectsOfType(null, 0));
            LoggedMessage[] logged = TwinProbe.EndLogCapture();
            Assert.AreEqual(2, logged.Length);
            Assert.AreEqual("FindAllObjectsOfType: The type has to be derived from VektuEngine.Object. Type is String.",
                            logged[0].text);
            Assert.AreEqual("FindAllObjectsOfType: Invalid Type", logged[1].text);
        }

        class UserScript : MonoBehaviour
        {
        }

        [Test]
        public void ManagedClassesMapToTheirNativeClassIDs()
        {
            Assert.AreEqual(49, TwinProbe.ClassIDOf(typeof(TextAsset)));
            Assert.AreEqual(0, TwinProbe.ClassIDOf(typeof(Object)));
            Assert.AreEqual(2, TwinProbe.ClassIDOf(typeof(Component)));
            Assert.AreEqual(114, TwinProbe.ClassIDOf(typeof(MonoBehaviour)));
            Assert.AreEqual(114, TwinProbe.ClassIDOf(typeof(ScriptableObject)), "script data objects are script components");
            Assert.AreEqual(114, TwinProbe.ClassIDOf(typeof(UserScript)));
            Assert.AreEqual(-1, TwinProbe.ClassIDOf(typeof(string)));
        }

        [Test]
        public void UndefinedTagsRaiseTheEngineException()
        {
            Assert.AreEqual(0, TwinProbe.TagOf("Untagged"));
            var thrown = Assert.Throws<VektuException>(() => TwinProbe.TagOf("NoSuchTag"));
            Assert.AreEqual("Tag: NoSuchTag is not defined!", thrown.Message);
        }
    }
}
