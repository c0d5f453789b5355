using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    // View IDs as plain values: comparing, hashing and printing need no connection.
    public class NetworkViewIDTests
    {
        [Test]
        public void TheUnassignedIDIsTheDefaultValue()
        {
            Assert.IsTrue(NetworkViewID.unassigned == new NetworkViewID());
            Assert.AreEqual("AllocatedID: 0", NetworkViewID.unassigned.ToString());
        }

        [Test]
        public void ASceneIDPrintsItsNumberThenItsPrefix()
        {
            Assert.AreEqual("SceneID: 5 Level Prefix: 2", Arguments.ViewID(2, 5, 1).ToString());
            Assert.AreEqual("AllocatedID: 9", Arguments.ViewID(0, 9, 0).ToString());
        }

        [Test]
        public void TheHashIsTheWordsXored()
        {
            Assert.AreEqual(0, Arguments.ViewID(1, 2, 3).GetHashCode());
            Assert.AreEqual(2 ^ 5 ^ 1, Arguments.ViewID(2, 5, 1).GetHashCode());
        }

        [Test]
        public void EqualityComparesAllThreeWords()
        {
            NetworkViewID scene = Arguments.ViewID(0, 5, 1);
            NetworkViewID allocated = Arguments.ViewID(0, 5, 0);
            Assert.IsTrue(scene != allocated);
            Assert.IsFalse(scene == allocated);
            Assert.IsTrue(scene.Equals(Arguments.ViewID(0, 5, 1)));
            Assert.IsFalse(scene.Equals(allocated));
            Assert.IsFalse(scene.Equals(Arguments.Player(5)));
            Assert.IsFalse(scene.Equals(null));
        }

        [Test]
        public void WithoutANetworkNobodyOwnsAnID()
        {
            Assert.IsFalse(Arguments.ViewID(0, 5, 0).isMine);
            Assert.AreEqual(-1, Arguments.ViewID(0, 5, 0).owner.index);
        }
    }
}
