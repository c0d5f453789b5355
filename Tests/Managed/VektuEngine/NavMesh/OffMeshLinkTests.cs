using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Navigation
{
    public class OffMeshLinkTests
    {
        [Test]
        public void TheLinkIsSwitchedAndPricedThroughItsComponent()
        {
            NavProbe.LoadLevel(NavProbe.Gap);
            var gameObject = new GameObject("Link");
            try
            {
                var link = gameObject.AddComponent<OffMeshLink>();
                NavProbe.BindLink(link);
                Assert.IsTrue(link.activated);
                Assert.IsFalse(link.occupied);
                Assert.AreEqual(-1.0f, link.costOverride);
                link.activated = false;
                link.costOverride = 4;
                Assert.IsFalse(link.activated);
                Assert.AreEqual(4.0f, link.costOverride);
                link.costOverride = float.NaN;
                Assert.AreEqual(-1.0f, link.costOverride, "not a number clears the override");
            }
            finally
            {
                Object.DestroyImmediate(gameObject);
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void AGoneLinkThrowsWithAnEmptyMessage()
        {
            var gameObject = new GameObject("Gone");
            var link = gameObject.AddComponent<OffMeshLink>();
            Object.DestroyImmediate(gameObject);
            var thrown = Assert.Throws<NullReferenceException>(() => { var unused = link.activated; });
            Assert.AreEqual("", thrown.Message);
            Assert.Throws<NullReferenceException>(() => link.costOverride = 1);
        }

        [Test]
        public void LinkDataWithoutALinkNamesNoComponent()
        {
            var data = new OffMeshLinkData();
            Assert.IsFalse(data.valid);
            Assert.IsNull(data.offMeshLink);
        }
    }
}
