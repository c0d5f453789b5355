using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    // The script stream over a native packer: each value written by one stream reads back through
    // another, in the wire form the engine's packer gives it.
    public class BitStreamTests
    {
        [Test]
        public void ValuesReadBackAsWritten()
        {
            bool flag = true;
            char letter = 'Q';
            short small = -1234;
            int number = -77;
            float real = 0.125f;
            Vector3 position = new Vector3(1, -2, 3.5f);
            Quaternion rotation = new Quaternion(0, 0.5f, 0, 1);
            NetworkPlayer player = Arguments.Player(3);
            NetworkViewID viewID = Arguments.ViewID(2, 5, 1);
            string text = "h\u00e9llo";

            BitStream writer = StreamProbe.Writer();
            Assert.IsTrue(writer.isWriting);
            Assert.IsFalse(writer.isReading);
            writer.Serialize(ref flag);
            writer.Serialize(ref letter);
            writer.Serialize(ref small);
            writer.Serialize(ref number);
            writer.Serialize(ref real);
            writer.Serialize(ref position);
            writer.Serialize(ref rotation);
            writer.Serialize(ref player);
            writer.Serialize(ref viewID);
            writer.Serialize(ref text);
            StreamProbe.Close(writer);

            bool flagRead = false;
            char letterRead = ' ';
            short smallRead = 0;
            int numberRead = 0;
            float realRead = 0;
            Vector3 positionRead = Vector3.zero;
            Quaternion rotationRead = Quaternion.identity;
            NetworkPlayer playerRead = Arguments.Player(0);
            NetworkViewID viewIDRead = NetworkViewID.unassigned;
            string textRead = null;
            BitStream reader = StreamProbe.Reader();
            Assert.IsTrue(reader.isReading);
            Assert.IsFalse(reader.isWriting);
            reader.Serialize(ref flagRead);
            reader.Serialize(ref letterRead);
            reader.Serialize(ref smallRead);
            reader.Serialize(ref numberRead);
            reader.Serialize(ref realRead);
            reader.Serialize(ref positionRead);
            reader.Serialize(ref rotationRead);
            reader.Serialize(ref playerRead);
            reader.Serialize(ref viewIDRead);
            reader.Serialize(ref textRead);
            StreamProbe.Close(reader);

            Assert.AreEqual(true, flagRead);
            Assert.AreEqual('Q', letterRead);
            Assert.AreEqual((short)-1234, smallRead);
            Assert.AreEqual(-77, numberRead);
            Assert.AreEqual(0.125f, realRead);
            Assert.AreEqual(position, positionRead);
            Assert.AreEqual(rotation.y, rotationRead.y);
            Assert.AreEqual(rotation.w, rotationRead.w);
            Assert.AreEqual(3, playerRead.index);
            Assert.IsTrue(viewID == viewIDRead, viewIDRead.ToString());
            Assert.AreEqual(text, textRead);
        }

        [Test]
        public void AReadBoolIsExactlyTrueOrFalse()
        {
            bool flag = true;
            BitStream writer = StreamProbe.Writer();
            writer.Serialize(ref flag);
            StreamProbe.Close(writer);
            Assert.AreEqual(1, StreamProbe.Bits());
            Assert.IsTrue(flag, "writing keeps the truth value");

            bool read = false;
            BitStream reader = StreamProbe.Reader();
            reader.Serialize(ref read);
            StreamProbe.Close(reader);
            Assert.IsTrue(read == true);
        }

        [Test]
        public void ACharTravelsAsItsLowByte()
        {
            char written = '\u0141';
            BitStream writer = StreamProbe.Writer();
            writer.Serialize(ref written);
            StreamProbe.Close(writer);
            Assert.AreEqual(8, StreamProbe.Bits());
            Assert.AreEqual(0x41, StreamProbe.Byte(0));

            char read = '\u1200';
            BitStream reader = StreamProbe.Reader();
            reader.Serialize(ref read);
            StreamProbe.Close(reader);
            Assert.AreEqual('\u1241', read);
        }

        [Test]
        public void WritingAStringLeavesTheReferenceAndReadingMakesANewOne()
        {
            string missing = null;
            BitStream writer = StreamProbe.Writer();
            writer.Serialize(ref missing);
            StreamProbe.Close(writer);
            Assert.IsNull(missing);

            string read = null;
            BitStream reader = StreamProbe.Reader();
            reader.Serialize(ref read);
            StreamProbe.Close(reader);
            Assert.AreEqual("", read);
        }

        [Test]
        public void ValuesWithoutADeltaUseTheDefaultOne()
        {
            float real = 1.0f;
            Vector3 position = new Vector3(1, 1, 1);
            BitStream first = StreamProbe.DeltaWriter();
            first.Serialize(ref real);
            first.Serialize(ref position);
            StreamProbe.Close(first);

            // Below 0.00001 nothing changed: four flag bits 0.
            real += 0.000005f;
            position.x += 0.000005f;
            BitStream unchanged = StreamProbe.DeltaWriter();
            unchanged.Serialize(ref real);
            unchanged.Serialize(ref position);
            StreamProbe.Close(unchanged);
            Assert.AreEqual(4, StreamProbe.Bits());

            real += 0.00002f;
            BitStream changed = StreamProbe.DeltaWriter();
            changed.Serialize(ref real);
            changed.Serialize(ref position);
            StreamProbe.Close(changed);
            Assert.AreEqual(1 + 32 + 3, StreamProbe.Bits());
        }

        [Test]
        public void AStreamKeptPastItsCallbackRaises()
        {
            BitStream kept = StreamProbe.Writer();
            StreamProbe.Close(kept);
            int number = 5;
            NullReferenceException error =
                Assert.Throws<NullReferenceException>(() => kept.Serialize(ref number));
            Assert.AreEqual("", error.Message);
            Assert.Throws<NullReferenceException>(() => { bool reading = kept.isReading; });
        }
    }
}
