using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    public class AwakeCounter : MonoBehaviour
    {
        public static int awakes;

        void Awake() { ++awakes; }
    }

    public class SearchedScript : MonoBehaviour
    {
    }

    public class DerivedSearchedScript : SearchedScript
    {
    }

    public class UnsearchedScript : MonoBehaviour
    {
    }

    public class ObjectTests
    {
        public ObjectTests()
        {
            BaseClassProbe.RegisterRuntimeScript(typeof(GameSettings));
        }

        [Test]
        public void ADestroyedHandleEqualsNullAndKeepsItsInstanceID()
        {
            var gone = new GameObject("Gone");
            int instanceID = gone.GetInstanceID();
            Object.DestroyImmediate(gone);

            Assert.IsTrue(gone == null);
            Assert.IsFalse(gone != null);
            Assert.IsFalse(gone);
            Assert.IsTrue(gone.Equals(null));
            Assert.IsTrue(gone.Equals("not an engine object"), "a string counts as null");
            Assert.AreEqual(instanceID, gone.GetInstanceID());
            Assert.AreEqual(instanceID, gone.GetHashCode());
            Assert.AreEqual("null", gone.ToString());
            BaseClassProbe.ThrowsEmptyNullReference(() => { string name = gone.name; }, "name get");
            BaseClassProbe.ThrowsEmptyNullReference(() => gone.name = "again", "name set");
            BaseClassProbe.ThrowsEmptyNullReference(() => { HideFlags flags = gone.hideFlags; },
                                                    "hideFlags get");
            BaseClassProbe.ThrowsEmptyNullReference(() => gone.hideFlags = HideFlags.NotSaved,
                                                    "hideFlags set");

            var alsoGone = new GameObject("Also gone");
            Object.DestroyImmediate(alsoGone);
            Assert.IsTrue(gone == alsoGone, "two dead handles are equal");
        }

        [Test]
        public void ALiveHandleEqualsItselfAndNothingElse()
        {
            var live = new GameObject("Live");
            var other = new GameObject("Live");
            Object same = live;
            Assert.IsTrue(live == same);
            Assert.IsTrue(live.Equals(same));
            Assert.IsTrue(live != other, "equal names do not make equal objects");
            Assert.IsFalse(live == null);
            Assert.IsTrue(live);
            Assert.IsFalse(live.Equals("Live"));
            Object.DestroyImmediate(live);
            Object.DestroyImmediate(other);
        }

        [Test]
        public void DestroyingNothingDoesNothing()
        {
            var gone = new GameObject("Destroyed twice");
            Object.DestroyImmediate(gone);
            Action[] calls = {
                () => Object.Destroy(null),
                () => Object.Destroy(gone, 2.5F),
                () => Object.DestroyObject(null),
                () => Object.DestroyObject(gone, 2.5F),
                () => Object.DestroyImmediate(null),
                () => Object.DestroyImmediate(gone, true),
            };
            foreach (Action call in calls)
                Assert.AreEqual("", BaseClassProbe.Console(call), "nothing is logged");
        }

        [Test]
        public void DestroyWaitsForTheEndOfTheFrameOrTheDelay()
        {
            var destroyed = new GameObject("Destroyed at the end of the frame");
            var destroyedObject = new GameObject("Destroyed by DestroyObject");
            var delayed = new GameObject("Destroyed later");
            Object.Destroy(destroyed);
            Object.DestroyObject(destroyedObject);
            Object.Destroy(delayed, 2.5F);
            Assert.IsTrue(destroyed, "alive until the frame ends");
            Assert.IsTrue(destroyedObject, "alive until the frame ends");

            BaseClassProbe.RunFrameEndDestruction();
            Assert.IsFalse(destroyed);
            Assert.IsFalse(destroyedObject);
            Assert.IsTrue(delayed, "game time has not reached the delay");
            Object.DestroyImmediate(delayed);
        }

        [Test]
        public void DestroyImmediateIgnoresTheAssetFlag()
        {
            foreach (bool allowDestroyingAssets in new[] { false, true })
            {
                var target = new GameObject("Destroyed now");
                Transform transform = target.transform;
                Object.DestroyImmediate(target, allowDestroyingAssets);
                Assert.IsFalse(target, "flag " + allowDestroyingAssets);
                Assert.IsFalse(transform, "the components go with the game object");
            }
        }

        struct HideFlagsCase
        {
            public int set;
            public int read;
            public HideFlagsCase(int set, int read)
            {
                this.set = set;
                this.read = read;
            }
        }

        [Test]
        public void HideFlagsKeepOnlyTheirFourBits()
        {
            HideFlagsCase[] cases = {
                new HideFlagsCase(0, 0), new HideFlagsCase(1, 1), new HideFlagsCase(8, 8),
                new HideFlagsCase(13, 13), new HideFlagsCase(0x1F, 0xF), new HideFlagsCase(0x30, 0),
            };
            var target = new GameObject("Flagged");
            foreach (HideFlagsCase c in cases)
            {
                target.hideFlags = (HideFlags)c.set;
                Assert.AreEqual(c.read, (int)target.hideFlags, "set " + c.set);
            }
            Object.DestroyImmediate(target);
        }

        [Test]
        public void NamesRoundTripAsText()
        {
            var target = new GameObject("First");
            foreach (string name in new[] { "Renamed", "", "Spieler \u00E4 \u2713 \uD83D\uDE00" })
            {
                target.name = name;
                Assert.AreEqual(name, target.name);
            }
            target.name = "Shown";
            Assert.AreEqual("Shown (VektuEngine.GameObject)", target.ToString());
            Assert.AreEqual("Shown (VektuEngine.Transform)", target.transform.ToString(),
                            "a component is named by its game object");
            Object.DestroyImmediate(target);
        }

        // Many script components of a few classes, interleaved: each search answers by the
        // managed class of every one, a data object only to a search for data objects.
        [Test]
        public void SearchesForScriptClassesTellScriptsAndDataObjectsApart()
        {
            var holders = new GameObject[6];
            for (int i = 0; i < holders.Length; ++i)
            {
                holders[i] = new GameObject("Searched holder " + i);
                holders[i].AddComponent(i % 2 == 0 ? typeof(SearchedScript) : typeof(DerivedSearchedScript));
                holders[i].AddComponent(typeof(UnsearchedScript));
            }
            holders[5].active = false;
            GameSettings settings = ScriptableObject.CreateInstance<GameSettings>();

            Object[] searched = Object.FindObjectsOfType(typeof(SearchedScript));
            Assert.AreEqual(typeof(SearchedScript[]), searched.GetType());
            Assert.AreEqual(5, searched.Length, "both classes, the inactive holder's left out");
            Assert.AreEqual(2, Object.FindObjectsOfType(typeof(DerivedSearchedScript)).Length);
            Assert.AreEqual(5, Object.FindObjectsOfType(typeof(UnsearchedScript)).Length);
            Object[] behaviours = Object.FindObjectsOfType(typeof(MonoBehaviour));
            Assert.IsTrue(Array.IndexOf(behaviours, searched[0]) >= 0);
            Assert.AreEqual(-1, Array.IndexOf(behaviours, settings), "a data object is no script component");
            Assert.IsTrue(Array.IndexOf(Object.FindObjectsOfType(typeof(ScriptableObject)), settings) >= 0,
                          "a data object has no game object to be inactive");

            Object.DestroyImmediate(settings);
            foreach (GameObject holder in holders)
                Object.DestroyImmediate(holder);
        }

        [Test]
        public void TheSearchesByTypeSeeActiveSceneObjects()
        {
            var active = new GameObject("Searched active");
            var inactive = new GameObject("Searched inactive");
            inactive.active = false;

            Object[] found = Object.FindObjectsOfType(typeof(GameObject));
            Assert.AreSequenceEqual(found, Object.FindSceneObjectsOfType(typeof(GameObject)));
            Assert.AreEqual(typeof(GameObject[]), found.GetType());
            Assert.IsTrue(Array.IndexOf(found, active) >= 0);
            Assert.IsTrue(Array.IndexOf(found, inactive) < 0, "inactive game objects are skipped");
            Assert.IsTrue(Array.IndexOf(Object.FindObjectsOfTypeAll(typeof(GameObject)), inactive) >= 0,
                          "the search through everything finds inactive ones too");
            Assert.IsTrue(
                Array.IndexOf(Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject)), active) >= 0);
            Assert.IsNotNull(Object.FindObjectOfType(typeof(GameObject)));
            Assert.IsNull(Object.FindObjectOfType(typeof(Camera)), "no camera exists");

            Object.DestroyImmediate(active);
            Object.DestroyImmediate(inactive);
        }

        [Test]
        public void ASearchForANonEngineTypeLogsAndFindsNothing()
        {
            Object[] found = null;
            string console = BaseClassProbe.Console(() => found = Object.FindObjectsOfType(typeof(string)));
            Assert.IsNull(found);
            Assert.IsTrue(console.Contains("FindAllObjectsOfType: The type has to be derived from " +
                                           "VektuEngine.Object. Type is String."), console);
            BaseClassProbe.Console(() => Assert.Throws<NullReferenceException>(
                                       () => Object.FindObjectOfType(typeof(string))));
        }

        [Test]
        public void InstantiateCopiesTheHierarchy()
        {
            var original = new GameObject("Original");
            var child = new GameObject("Part");
            child.transform.parent = original.transform;
            child.transform.localPosition = new Vector3(0, 1, 0);
            original.layer = 9;

            var copy = (GameObject)Object.Instantiate(original);
            Assert.AreEqual("Original(Clone)", copy.name);
            Assert.IsTrue(copy != original);
            Assert.AreEqual(9, copy.layer);
            Assert.IsTrue(copy.active);
            Assert.IsNull(copy.transform.parent);
            Assert.AreEqual(1, copy.transform.childCount);
            Transform copiedPart = copy.transform.GetChild(0);
            Assert.AreEqual("Part", copiedPart.name);
            Assert.IsTrue(copiedPart != child.transform);

            var placedTransform = (Transform)Object.Instantiate(original.transform, new Vector3(4, 5, 6),
                                                                Quaternion.Euler(0, 90, 0));
            Assert.AreEqual("Original(Clone)", placedTransform.name, "a component comes back as its copy");
            Assert.IsTrue((placedTransform.position - new Vector3(4, 5, 6)).magnitude < 1e-5F);
            Assert.IsTrue((placedTransform.GetChild(0).position - new Vector3(4, 6, 6)).magnitude < 1e-5F,
                          "the children move along");
            Assert.IsTrue(Quaternion.Angle(Quaternion.Euler(0, 90, 0), placedTransform.rotation) < 0.01F);
            foreach (GameObject g in new[] { original, copy, placedTransform.gameObject })
                Object.DestroyImmediate(g);
        }

        [Test]
        public void InstantiateCopiesScriptComponentsWithTheirScriptAndAwakesThem()
        {
            var original = new GameObject("Scripted");
            var script = (AwakeCounter)original.AddComponent(typeof(AwakeCounter));
            int awakesBefore = AwakeCounter.awakes;

            var copy = (GameObject)Object.Instantiate(original);
            var copiedScript = copy.GetComponent(typeof(AwakeCounter)) as AwakeCounter;
            Assert.IsNotNull(copiedScript, "the copy carries the same script");
            Assert.IsTrue(copiedScript != script);
            Assert.IsTrue(copiedScript.gameObject == copy);
            Assert.AreEqual(awakesBefore + 1, AwakeCounter.awakes, "only the copy is awoken");
            Object.DestroyImmediate(original);
            Object.DestroyImmediate(copy);
        }

        [Test]
        public void InstantiateRefusesNullAndDestroyedObjects()
        {
            string plain = Assert.Throws<ArgumentException>(() => Object.Instantiate(null)).Message;
            string placed = Assert.Throws<ArgumentException>(
                () => Object.Instantiate(null, Vector3.zero, Quaternion.identity)).Message;
            Assert.IsTrue(plain.Contains("instantiate is null"), plain);
            Assert.AreNotEqual(plain, placed, "each overload says which call failed");

            var gone = new GameObject("Gone before the copy");
            Object.DestroyImmediate(gone);
            BaseClassProbe.ThrowsEmptyNullReference(() => Object.Instantiate(gone), "clone");
            BaseClassProbe.ThrowsEmptyNullReference(
                () => Object.Instantiate(gone, Vector3.zero, Quaternion.identity), "instantiate");
        }

        [Test]
        public void DontDestroyOnLoadMarksOnlyLiveObjects()
        {
            var kept = new GameObject("Kept through loads");
            Assert.IsFalse(BaseClassProbe.SurvivesLevelLoads(kept));
            Object.DontDestroyOnLoad(kept);
            Assert.IsTrue(BaseClassProbe.SurvivesLevelLoads(kept));

            var gone = new GameObject("Gone before the mark");
            Object.DestroyImmediate(gone);
            Assert.AreEqual("", BaseClassProbe.Console(() => Object.DontDestroyOnLoad(gone)));
            Assert.IsFalse(BaseClassProbe.SurvivesLevelLoads(gone));
            Object.DontDestroyOnLoad(null);
            Object.DestroyImmediate(kept);
        }
    }
}
