using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class EnetChannelTests
    {
        readonly EnetPeer peer = new EnetPeer(new RecordingListener());

        NCommand Unreliable(int number)
        {
            var command = new NCommand(peer, NCommand.CT_SENDUNRELIABLE, new byte[0], 0);
            command.unreliableSequenceNumber = number;
            return command;
        }

        NCommand Reliable(int number)
        {
            var command = new NCommand(peer, NCommand.CT_SENDRELIABLE, new byte[0], 0);
            command.reliableSequenceNumber = number;
            return command;
        }

        [Test]
        public void TrimsTheOldestUnreliableCommandsThenSorts()
        {
            var channel = new EnetChannel(0, 4);
            foreach (int number in new[] {7, 5, 9, 6})
                channel.incomingUnreliableCommandsList.Add(Unreliable(number));
            channel.unreliableListUnsorted = true;
            channel.SortIfNeeded(2);
            Assert.AreSequenceEqual(new[] {6, 9},
                                    channel.incomingUnreliableCommandsList.Select(c => c.unreliableSequenceNumber).ToList());
            Assert.IsFalse(channel.unreliableListUnsorted);
        }

        [Test]
        public void SearchStopsEarlyOnlyInASortedList()
        {
            var channel = new EnetChannel(0, 4);
            foreach (int number in new[] {4, 2})
                channel.incomingReliableCommandsList.Add(Reliable(number));
            channel.reliableListUnsorted = true;
            Assert.IsTrue(channel.ContainsReliableSequenceNumber(2), "unsorted: the whole list");
            channel.SortIfNeeded(0);
            Assert.AreEqual(4, channel.FetchReliableSequenceNumber(4).reliableSequenceNumber);
            Assert.IsNull(channel.FetchReliableSequenceNumber(3));
            Assert.IsFalse(channel.ContainsUnreliableSequenceNumber(2));
        }

        [Test]
        public void ClearAllKeepsTheCounters()
        {
            var channel = new EnetChannel(1, 4);
            channel.outgoingReliableCommandsList.Add(Reliable(1));
            channel.incomingUnreliableCommandsList.Add(Unreliable(1));
            channel.outgoingReliableSequenceNumber = 5;
            channel.clearAll();
            Assert.AreEqual(0, channel.outgoingReliableCommandsList.Count + channel.incomingUnreliableCommandsList.Count);
            Assert.AreEqual(5, channel.outgoingReliableSequenceNumber);
        }
    }
}
