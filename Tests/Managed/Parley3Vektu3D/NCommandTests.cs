using System.IO;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The commands' wire forms, byte for byte, and the reader of received commands, which takes
    // every length from the network and so must bound it by the bytes left.
    public class NCommandTests
    {
        readonly EnetPeer peer = new EnetPeer(new RecordingListener());

        [Test]
        public void ConnectCommandCarriesTheTransferUnitAndChannelCount()
        {
            var connect = new NCommand(peer, NCommand.CT_CONNECT, null, EnetPeer.ControlChannel);
            connect.reliableSequenceNumber = 1;
            Assert.AreEqual(44, connect.Size);
            Wire.AreBytes("02 FF 01 04 00 00 00 2C 00 00 00 01 " +
                              "00 00 04 B0 00 00 80 00 00 00 00 02 00 00 00 00 00 00 00 00 " +
                              "00 00 13 88 00 00 00 02 00 00 00 02",
                          connect.Serialize());
        }

        [Test]
        public void MessageCommandsHaveTheirHeaderLengths()
        {
            byte[] message = {1, 2, 3, 4, 5};
            var unreliable = new NCommand(peer, NCommand.CT_SENDUNRELIABLE, message, 1);
            unreliable.reliableSequenceNumber = 3;
            unreliable.unreliableSequenceNumber = 9;
            Wire.AreBytes("07 01 00 04 00 00 00 15 00 00 00 03 00 00 00 09 01 02 03 04 05", unreliable.Serialize());
            var reliable = new NCommand(peer, NCommand.CT_SENDRELIABLE, message, 0);
            reliable.reliableSequenceNumber = 2;
            Wire.AreBytes("06 00 01 04 00 00 00 11 00 00 00 02 01 02 03 04 05", reliable.Serialize());
            var fragment = new NCommand(peer, NCommand.CT_SENDFRAGMENT, new byte[] {7}, 0);
            fragment.reliableSequenceNumber = 5;
            fragment.startSequenceNumber = 4;
            fragment.fragmentCount = 2;
            fragment.fragmentNumber = 1;
            fragment.totalLength = 1157;
            fragment.fragmentOffset = 1156;
            Wire.AreBytes("08 00 01 04 00 00 00 21 00 00 00 05 00 00 00 04 00 00 00 02 00 00 00 01 " +
                              "00 00 04 85 00 00 04 84 07",
                          fragment.Serialize());
        }

        [Test]
        public void SerializeBuildsOnceAndReleasesThePayload()
        {
            var command = new NCommand(peer, NCommand.CT_SENDRELIABLE, new byte[] {9}, 0);
            byte[] first = command.Serialize();
            Assert.IsNull(command.Payload);
            Assert.IsTrue(ReferenceEquals(first, command.Serialize()), "a resend copies the same bytes");
        }

        [Test]
        public void FlagsAndSizesPerType()
        {
            var cases = new[] {
                new {Type = NCommand.CT_ACK, Flags = 0, Size = 20},
                new {Type = NCommand.CT_PING, Flags = 1, Size = 12},
                new {Type = NCommand.CT_EG_SERVERTIME, Flags = 1, Size = 12},
                new {Type = NCommand.CT_DISCONNECT, Flags = 2, Size = 12},
            };
            foreach (var c in cases)
            {
                var command = new NCommand(peer, c.Type, null, 255);
                Assert.AreEqual((byte)c.Flags, command.commandFlags, "type " + c.Type);
                Assert.AreEqual(c.Size, command.Size, "type " + c.Type);
            }
            peer.peerConnectionState = PeerConnectionState.Connected;
            Assert.AreEqual((byte)1, new NCommand(peer, NCommand.CT_DISCONNECT, null, 255).commandFlags);
        }

        [Test]
        public void AcknowledgementEchoesSequenceAndSentTime()
        {
            var received = new NCommand(peer, NCommand.CT_SENDRELIABLE, new byte[0], 1);
            received.reliableSequenceNumber = 3;
            NCommand ack = NCommand.CreateAck(peer, received, 1000);
            Assert.AreEqual((byte)1, ack.commandChannelID);
            Wire.AreBytes("01 01 00 04 00 00 00 14 00 00 00 00 00 00 00 03 00 00 03 E8", ack.Serialize());
        }

        [Test]
        public void ReadsWhatItWritesAndCountsTheBytes()
        {
            var fragment = new NCommand(peer, NCommand.CT_SENDFRAGMENT, new byte[] {7, 8}, 0);
            fragment.reliableSequenceNumber = 5;
            fragment.startSequenceNumber = 4;
            fragment.fragmentCount = 2;
            fragment.fragmentNumber = 1;
            fragment.totalLength = 10;
            fragment.fragmentOffset = 8;
            byte[] bytes = Wire.Concat(fragment.Serialize(), Wire.Bytes("05 FF 01 04 00 00 00 0C 00 00 00 06"));
            BinaryReader reader = Wire.Reader(bytes);
            var read = new NCommand(peer, reader);
            Assert.AreEqual("8 5 4 2 1 10 8 2", string.Join(" ", new[] {read.commandType, read.reliableSequenceNumber,
                                                                            read.startSequenceNumber, read.fragmentCount,
                                                                            read.fragmentNumber, read.totalLength,
                                                                            read.fragmentOffset, read.fragmentsRemaining}));
            Wire.AreBytes("07 08", read.Payload);
            Assert.AreEqual((byte)5, new NCommand(peer, reader).commandType, "the next command starts after the length");
            Assert.AreEqual((long)(34 + 12), peer.BytesIn);
        }

        [Test]
        public void VerifyConnectSetsThePeerIdOnlyOnce()
        {
            byte[] verify = Wire.Concat(Wire.Bytes("03 FF 01 04 00 00 00 2C 00 00 00 01 00 07"), new byte[30]);
            new NCommand(peer, Wire.Reader(verify));
            Assert.AreEqual((short)7, peer.peerID);
            verify[13] = 9;
            new NCommand(peer, Wire.Reader(verify));
            Assert.AreEqual((short)7, peer.peerID);
        }

        [Test]
        public void LengthsAreBoundedByTheDatagram()
        {
            string[] malformed = {
                "06 00 01 04 00 00 00",                            // shorter than a header
                "06 00 01 04 00 00 00 08 00 00 00 01",             // length below the header
                "06 00 01 04 FF FF FF F0 00 00 00 01",             // negative length
                "06 00 01 04 00 00 00 20 00 00 00 01 01 02",       // length past the datagram
                "07 00 00 04 00 00 00 0E 00 00 00 01 00 00",       // unreliable header cut short
                "08 00 01 04 00 00 00 1F 00 00 00 01" + string.Concat(Enumerable.Repeat(" 00", 19)),
                "01 00 00 04 00 00 00 10 00 00 00 00 00 00 00 01", // acknowledgement without its sent time
                "03 FF 01 04 00 00 00 0E 00 00 00 01 00 07",       // verify connect without its body
                "06 00 01 04 7F FF FF FF 00 00 00 01",             // a length to allocate 2 GiB for
            };
            foreach (string hex in malformed)
                Assert.Throws<InvalidDataException>(() => new NCommand(peer, Wire.Reader(Wire.Bytes(hex))), hex);
            Assert.AreEqual(-1, (int)peer.peerID);
        }
    }
}
