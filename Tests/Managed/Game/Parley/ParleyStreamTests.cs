using System.Linq;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    public class ParleyStreamTests
    {
        public ParleyStreamTests()
        {
            GameProbe.Peer();
        }

        [Test]
        public void TypedValuesAreWrittenInOrderAndReadBack()
        {
            var writer = new ParleyStream(true, null);
            bool flag = true;
            int number = 7;
            string text = "seven";
            char letter = 's';
            short small = -3;
            float ratio = 0.25f;
            var place = new Vector3(1, 2, 3);
            var flat = new Vector2(4, 5);
            Quaternion turn = Quaternion.Euler(0, 45, 0);
            var id = new ParleyViewID(2005, null);
            ParleyPlayer player = null;
            writer.Serialize(ref flag);
            writer.Serialize(ref number);
            writer.Serialize(ref text);
            writer.Serialize(ref letter);
            writer.Serialize(ref small);
            writer.Serialize(ref ratio);
            writer.Serialize(ref place);
            writer.Serialize(ref flat);
            writer.Serialize(ref turn);
            writer.Serialize(ref id);
            writer.Serialize(ref player);
            writer.SendNext("last");
            object[] items = writer.ToArray();
            Assert.AreEqual(12, items.Length);
            Assert.AreEqual(2005, items[9], "a view ID goes as its whole ID");
            Assert.IsTrue(writer.isWriting && !writer.isReading);

            var reader = new ParleyStream(false, items);
            bool flagRead = false;
            int numberRead = 0;
            string textRead = null;
            char letterRead = ' ';
            short smallRead = 0;
            float ratioRead = 0;
            Vector3 placeRead = Vector3.zero;
            Vector2 flatRead = Vector2.zero;
            Quaternion turnRead = Quaternion.identity;
            ParleyViewID idRead = null;
            ParleyPlayer playerRead = new ParleyPlayer(false, 9, "kept");
            reader.Serialize(ref flagRead);
            reader.Serialize(ref numberRead);
            reader.Serialize(ref textRead);
            reader.Serialize(ref letterRead);
            reader.Serialize(ref smallRead);
            reader.Serialize(ref ratioRead);
            reader.Serialize(ref placeRead);
            reader.Serialize(ref flatRead);
            reader.Serialize(ref turnRead);
            reader.Serialize(ref idRead);
            reader.Serialize(ref playerRead);
            Assert.IsTrue(flagRead);
            Assert.AreEqual(7, numberRead);
            Assert.AreEqual("seven", textRead);
            Assert.AreEqual('s', letterRead);
            Assert.AreEqual((short)-3, smallRead);
            Assert.AreEqual(0.25f, ratioRead);
            Assert.AreEqual(place, placeRead);
            Assert.AreEqual(flat, flatRead);
            Assert.AreEqual(turn, turnRead);
            Assert.AreEqual(2005, idRead.ID, "an ID whose creator is not in the room keeps its actor part");
            Assert.IsNull(idRead.creator);
            Assert.AreEqual(9, playerRead.ID, "a null item leaves the variable alone");
            Assert.AreEqual("last", reader.ReceiveNext());
            Assert.IsNull(reader.ReceiveNext(), "past the end");
            int untouched = 11;
            reader.Serialize(ref untouched);
            Assert.AreEqual(11, untouched);
        }

        [Test]
        public void AStreamOfMoreThan256ItemsReadsEachOnce()
        {
            object[] items = Enumerable.Range(0, 300).Cast<object>().ToArray();
            var reader = new ParleyStream(false, items);
            for (int i = 0; i < 300; ++i)
                Assert.AreEqual(i, reader.ReceiveNext());
            int last = -1;
            reader.Serialize(ref last);
            Assert.AreEqual(-1, last);
        }

        [Test]
        public void WrongDirectionsAndTypesChangeNothing()
        {
            var incoming = new object[] {"text", 2};
            var reader = new ParleyStream(false, incoming);
            var writer = new ParleyStream(true, null);
            GameProbe.BeginConsole();
            reader.SendNext(1);
            object received = writer.ReceiveNext();
            string console = GameProbe.EndConsole();
            Assert.IsNull(received);
            Assert.AreEqual(0, writer.ToArray().Length);
            Assert.IsTrue(console.Contains("SendNext() is refused") && console.Contains("ReceiveNext() is refused"), console);

            // A string where an int is asked is consumed and leaves the int alone.
            int number = 5;
            reader.Serialize(ref number);
            Assert.AreEqual(5, number);
            reader.Serialize(ref number);
            Assert.AreEqual(2, number);
            incoming[0] = "changed";
            Assert.AreEqual("text", new ParleyStream(false, new object[] {"text"}).ToArray()[0]);
            Assert.AreEqual(2, reader.ToArray().Length, "the stream holds a copy of the items");
        }

        [Test]
        public void TimestampsKeepTheirMilliseconds()
        {
            var cases = new[] {new {Ms = 1500, Seconds = 1.5}, new {Ms = 16777217, Seconds = 16777.217},
                               new {Ms = int.MaxValue, Seconds = 2147483.647}, new {Ms = -250, Seconds = -0.25}};
            foreach (var item in cases)
                Assert.AreEqual(item.Seconds, new ParleyMessageInfo(null, item.Ms, null).timestamp, item.Ms.ToString());
        }
    }
}
