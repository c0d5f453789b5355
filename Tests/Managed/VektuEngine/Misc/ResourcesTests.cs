using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Misc
{
    // Marks the game objects a search by script class finds.
    public class EnemyMarker : MonoBehaviour
    {
    }

    public class EnemyData : ScriptableObject
    {
    }

    // Without a main data file there is no resource index and no built-in resource: every look-up
    // finds nothing, and only a missing type is an error.
    public class ResourcesTests
    {
        [Test]
        public void LookUpsFindNothingWithoutAnIndex()
        {
            Assert.IsNull(Resources.Load("anything"));
            Assert.IsNull(Resources.Load("anything", typeof(GameObject)));
            Object[] all = Resources.LoadAll("", typeof(GameObject));
            Assert.AreEqual(typeof(Object[]), all.GetType());
            Assert.AreEqual(0, all.Length);
            Assert.IsNull(Resources.LoadAssetAtPath("Assets/Thing.prefab", typeof(Object)));
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Camera), "Default-Diffuse.mat"));
            Assert.IsNull(Resources.GetBuiltinResource(typeof(string), "no engine class"));
            Resources.UnloadAsset(null);
        }

        [Test]
        public void AMissingTypeRaisesTheNullReference()
        {
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => Resources.Load("x", null)).Message);
            Assert.AreEqual("(null)",
                            Assert.Throws<NullReferenceException>(() => Resources.LoadAll("x", null)).Message);
        }
    }

    public class FindObjectsOfTypeAllTests
    {
        public FindObjectsOfTypeAllTests()
        {
            ResourcesProbe.RegisterRuntimeScript(typeof(EnemyData));
        }

        [Test]
        public void EveryLoadedObjectOfTheTypeIsFoundInactiveOnesAndScriptDataIncluded()
        {
            var hidden = new GameObject("Hidden");
            hidden.active = false;
            EnemyData data = ScriptableObject.CreateInstance<EnemyData>();
            try
            {
                Object[] gameObjects = Resources.FindObjectsOfTypeAll(typeof(GameObject));
                Assert.IsTrue(Array.IndexOf(gameObjects, hidden) >= 0, "an inactive game object");
                Assert.AreSequenceEqual(new Object[] { data }, Resources.FindObjectsOfTypeAll(typeof(EnemyData)));
                Assert.IsTrue(Array.IndexOf(Resources.FindObjectsOfTypeAll(typeof(ScriptableObject)), data) >= 0,
                              "by a base class");
            }
            finally
            {
                Object.DestroyImmediate(hidden);
                Object.DestroyImmediate(data);
            }
            Assert.AreEqual(0, Resources.FindObjectsOfTypeAll(typeof(EnemyData)).Length, "once destroyed");
        }
    }

    // A resource table as the main data file lists it: paths in lower case, one path holding
    // two objects.
    public class ResourcesInATableTests
    {
        public ResourcesInATableTests()
        {
            ResourcesProbe.RegisterRuntimeScript(typeof(EnemyData));
        }

        [Test]
        public void LoadTakesTheFirstEntryOfThePathThatIsOrCarriesTheType()
        {
            var boss = new GameObject("Boss");
            EnemyMarker marker = boss.AddComponent<EnemyMarker>();
            var enemies = new GameObject("Enemies");
            EnemyData data = ScriptableObject.CreateInstance<EnemyData>();
            Assert.IsTrue(data, "the script data object");
            ResourcesProbe.UseResources(new[] { "enemies/boss", "enemies", "enemies" },
                                        new Object[] { boss, enemies, data });
            try
            {
                Assert.AreEqual<Object>(marker, Resources.Load("Enemies/BOSS", typeof(EnemyMarker)),
                               "a component the game object carries");
                Assert.AreEqual<Object>(boss.transform, Resources.Load("enemies/boss", typeof(Transform)));
                Assert.AreEqual<Object>(boss, Resources.Load("enemies/boss"));
                Assert.IsNull(Resources.Load("enemies/boss", typeof(EnemyData)),
                              "a type the object neither is nor carries");
                Assert.AreEqual<Object>(enemies, Resources.Load("enemies"), "the first of the path");
                Assert.AreEqual<Object>(data, Resources.Load("enemies", typeof(ScriptableObject)),
                               "the next entry of the path when the first does not match");
                Assert.IsNull(Resources.Load("enemies/", typeof(Object)));
            }
            finally
            {
                ResourcesProbe.UseResources(null, null);
                Object.DestroyImmediate(boss);
                Object.DestroyImmediate(enemies);
                Object.DestroyImmediate(data);
            }
        }

        [Test]
        public void LoadAllTakesTheFolderAndWhatIsBelowItButNotLongerNames()
        {
            var boss = new GameObject("Boss");
            EnemyMarker marker = boss.AddComponent<EnemyMarker>();
            var enemies = new GameObject("Enemies");
            var grunt = new GameObject("Grunt");
            EnemyMarker gruntMarker = grunt.AddComponent<EnemyMarker>();
            var hero = new GameObject("Hero");
            ResourcesProbe.UseResources(new[] { "enemies/boss", "enemies", "enemiesold/grunt", "hero" },
                                        new Object[] { boss, enemies, grunt, hero });
            try
            {
                Object[] found = Resources.LoadAll("enemies", typeof(GameObject));
                Assert.AreEqual(typeof(Object[]), found.GetType());
                Assert.AreSequenceEqual(new Object[] { enemies, boss }, found);
                Assert.AreSequenceEqual(new Object[] { marker }, Resources.LoadAll("ENEMIES", typeof(EnemyMarker)));
                Assert.AreSequenceEqual(new Object[] { enemies, boss, grunt, hero },
                                        Resources.LoadAll("", typeof(GameObject)), "an empty folder");
                Assert.AreSequenceEqual(new Object[] { marker, gruntMarker },
                                        Resources.LoadAll("", typeof(EnemyMarker)), "components");
                Assert.AreEqual(0, Resources.LoadAll("enemies/bo", typeof(Object)).Length);
                Assert.AreEqual(0, Resources.LoadAll("hero", typeof(EnemyMarker)).Length);
            }
            finally
            {
                ResourcesProbe.UseResources(null, null);
                foreach (GameObject gameObject in new[] { boss, enemies, grunt, hero })
                    Object.DestroyImmediate(gameObject);
            }
        }
    }
}
