using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class EventDataTests
    {
        [Test]
        public void AnEventIsItsCodeAndParameterTable()
        {
            var eventData = new EventData
            {
                Code = 200,
                Parameters = new Dictionary<byte, object> {{245, new Hashtable {{(byte)0, 7}}}, {254, 2}},
            };
            byte[] payload = Wire.Written(sink => Protocol.SerializeEventData(sink, eventData, false));
            Wire.AreBytes("C8 00 02 F5 68 00 01 62 00 69 00 00 00 07 FE 69 00 00 00 02", payload);
            EventData read = Protocol.DeserializeEventData(Wire.Reader(payload));
            Wire.AreSame(eventData, read);
            Wire.AreBytes("C8 00 00", Wire.Written(sink => Protocol.SerializeEventData(sink, new EventData {Code = 200}, false)),
                          "no parameters");
        }

        [Test]
        public void TheIndexerReadsNullForAbsentKeysAndReplacesOnWrite()
        {
            EventData read = Protocol.DeserializeEventData(Wire.Reader(Wire.Bytes("01 00 02 05 62 09 05 62 0A")));
            Assert.AreEqual((byte)10, read[5], "the later entry of key 5");
            Assert.IsNull(read[6]);
            read[6] = "six";
            read[5] = null;
            Assert.AreEqual("six", read[6]);
            Assert.IsNull(read[5]);
            Assert.AreEqual(2, read.Parameters.Count);
            var fresh = new EventData();
            fresh[1] = 1;
            Assert.AreEqual(1, fresh[1], "a table made on the first write");
        }

        [Test]
        public void TheTextFormsNameTheCodeAndTheFullFormAddsParameters()
        {
            var eventData = new EventData {Code = 201, Parameters = new Dictionary<byte, object> {{1, "x"}}};
            Assert.IsTrue(eventData.ToString().Contains("201"), eventData.ToString());
            Assert.IsFalse(eventData.ToString().Contains("x"), eventData.ToString());
            string full = eventData.ToStringFull();
            Assert.IsTrue(full.Contains("201") && full.Contains(SupportClass.DictionaryToString(eventData.Parameters)),
                          full);
        }

        [Test]
        public void EventsNestAsValuesInArraysOfTheirKind()
        {
            var events = new[]
            {
                new EventData {Code = 1, Parameters = new Dictionary<byte, object> {{0, true}}},
                new EventData {Code = 2, Parameters = new Dictionary<byte, object>()},
            };
            byte[] bytes = Protocol.Serialize(events);
            Wire.AreBytes("79 00 02 65 01 00 01 00 6F 01 02 00 00", bytes);
            Wire.AreSame(events, Protocol.Deserialize(bytes));
        }
    }
}
