using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class TrafficStatsTests
    {
        [Test]
        public void PacketBytesAddAHeaderPerPacket()
        {
            var stats = new TrafficStats(12);
            for (int i = 0; i < 10; ++i)
                stats.CountControlCommand(10);
            stats.TotalPacketCount = 3;
            stats.TotalCommandsInPackets = 10;
            Assert.AreEqual(136, stats.TotalPacketBytes);
            Assert.AreEqual(100, stats.TotalCommandBytes);
            Assert.AreEqual(10, stats.TotalCommandCount);
            Assert.AreEqual("TotalPacketBytes: 136 TotalCommandBytes: 100 TotalPacketCount: 3 TotalCommandsInPackets: 10",
                            stats.ToString());
        }

        [Test]
        public void EachKindCountsItsCommandsAndBytes()
        {
            var stats = new TrafficStats(0);
            stats.CountReliableOpCommand(50);
            stats.CountReliableOpCommand(50);
            stats.CountUnreliableOpCommand(7);
            stats.CountFragmentOpCommand(1000);
            Assert.AreEqual(2, stats.ReliableCommandCount);
            Assert.AreEqual(100, stats.ReliableCommandBytes);
            Assert.AreEqual(1, stats.UnreliableCommandCount);
            Assert.AreEqual(7, stats.UnreliableCommandBytes);
            Assert.AreEqual(1, stats.FragmentCommandCount);
            Assert.AreEqual(1000, stats.FragmentCommandBytes);
            Assert.AreEqual(4, stats.TotalCommandCount);
            Assert.AreEqual(1107, stats.TotalPacketBytes, "no header bytes");
        }

        [Test]
        public void GameLevelTotalsSplitByDirection()
        {
            var stats = new TrafficStatsGameLevel();
            stats.CountOperation(30);
            stats.CountResult(20);
            stats.CountResult(5);
            stats.CountEvent(100);
            Assert.AreEqual(155, stats.TotalByteCount);
            Assert.AreEqual(155, stats.TotalCount, "bytes, not messages");
            Assert.AreEqual(4, stats.TotalMessageCount);
            Assert.AreEqual(125, stats.TotalIncomingByteCount);
            Assert.AreEqual(3, stats.TotalIncomingMessageCount);
            Assert.AreEqual(30, stats.TotalOutgoingByteCount);
            Assert.AreEqual(1, stats.TotalOutgoingMessageCount);
            Assert.AreEqual("OperationByteCount: 30 ResultByteCount: 25 EventByteCount: 100", stats.ToString());
        }
    }
}
