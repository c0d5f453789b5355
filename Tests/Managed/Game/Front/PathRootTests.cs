using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The path group's children as paths, read again on every enumeration.
    public class PathRootTests
    {
        public PathRootTests()
        {
            LoaderFixture.RegisterScripts();
        }

        static GameObject Child(GameObject parent, string name, bool withPath)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent.transform;
            if (withPath)
                child.AddComponent<NPath>();
            return child;
        }

        [Test]
        public void EachChildGivesItsPathOrNone()
        {
            GameObject group = new GameObject("Paths");
            try
            {
                PathRoot root = group.AddComponent<PathRoot>();
                Assert.AreEqual(0, new List<NPath>(root.paths).Count, "no children, no paths");
                GameObject first = Child(group, "first", true);
                Child(group, "second", false);
                GameObject third = Child(group, "third", true);
                IEnumerable<NPath> paths = root.paths;
                var listed = new List<NPath>(paths);
                Assert.AreEqual(3, listed.Count);
                Assert.AreEqual(first.GetComponent<NPath>(), listed[0]);
                Assert.IsTrue(listed[1] == null, "the second child has no path");
                Assert.AreEqual(third.GetComponent<NPath>(), listed[2]);
                Object.DestroyImmediate(first);
                Child(group, "fourth", true);
                listed = new List<NPath>(paths);
                Assert.AreEqual(3, listed.Count, "the same sequence follows the children");
                Assert.IsTrue(listed[0] == null);
            }
            finally
            {
                Object.DestroyImmediate(group);
            }
        }
    }
}
