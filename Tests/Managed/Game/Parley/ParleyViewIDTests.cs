using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    public class ParleyViewIDTests
    {
        readonly NetworkingPeer peer;

        public ParleyViewIDTests()
        {
            peer = GameProbe.Peer();
        }

        [Test]
        public void TheOwnerIsDerivedFromTheIDWhileThePlayerIsInTheRoom()
        {
            var three = new ParleyPlayer(false, 3, "three");
            var id = new ParleyViewID(12, three);
            Assert.AreEqual(3012, id.ID);
            Assert.AreEqual("3012", id.ToString());
            Assert.IsNull(id.owner, "player 3 is not in the room");
            Assert.IsFalse(id.isMine);
            peer.playerListCopy.Add(three);
            try
            {
                Assert.IsTrue(ReferenceEquals(three, id.owner));
                Assert.IsTrue(ReferenceEquals(three, new ParleyViewID(3012, null).owner), "a bare number in 3's range");
                Assert.IsFalse(id.isMine, "player 3 is not local");
                Assert.IsNull(new ParleyViewID(5, null).owner, "a scene ID");
            }
            finally
            {
                peer.playerListCopy.Remove(three);
            }
        }

        [Test]
        public void IDsAreEqualAndHashAlikeByTheirIDWhateverTheirCreators()
        {
            Assert.AreEqual(-1, ParleyViewID.unassigned.ID);
            var built = new ParleyViewID(4005, null);
            var created = new ParleyViewID(5, new ParleyPlayer(false, 4, "four"));
            Assert.IsTrue(built.Equals(created));
            Assert.AreEqual(built.GetHashCode(), created.GetHashCode());
            Assert.AreEqual(4005, created.GetHashCode());
            Assert.IsFalse(built.Equals(new ParleyViewID(5, null)));
            Assert.IsFalse(built.Equals(4005), "an integer is no view ID");
            Assert.IsFalse(built.Equals(null));
        }
    }
}
