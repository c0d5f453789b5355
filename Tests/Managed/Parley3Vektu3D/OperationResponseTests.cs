using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class OperationResponseTests
    {
        static byte[] Payload(OperationResponse response)
        {
            return Wire.Written(sink => Protocol.SerializeOperationResponse(sink, response, false));
        }

        [Test]
        public void APayloadIsCodeReturnCodeDebugMessageAndParameters()
        {
            var rows = new[]
            {
                new {Name = "success without a message", ReturnCode = (short)0, Message = (string)null,
                     Hex = "FF 00 00 2A 00 00"},
                new {Name = "a failure", ReturnCode = (short)-1, Message = (string)null, Hex = "FF FF FF 2A 00 00"},
                new {Name = "an empty message as none", ReturnCode = (short)0, Message = "", Hex = "FF 00 00 2A 00 00"},
                new {Name = "a message", ReturnCode = (short)0x0102, Message = "no", Hex = "FF 01 02 73 00 02 6E 6F 00 00"},
            };
            foreach (var row in rows)
            {
                var response = new OperationResponse
                {
                    OperationCode = 255,
                    ReturnCode = row.ReturnCode,
                    DebugMessage = row.Message,
                };
                byte[] payload = Payload(response);
                Wire.AreBytes(row.Hex, payload, row.Name);
                OperationResponse read = Protocol.DeserializeOperationResponse(Wire.Reader(payload));
                Assert.AreEqual((byte)255, read.OperationCode, row.Name);
                Assert.AreEqual(row.ReturnCode, read.ReturnCode, row.Name);
                Assert.AreEqual(string.IsNullOrEmpty(row.Message) ? null : row.Message, read.DebugMessage, row.Name);
                Assert.AreEqual(0, read.Parameters.Count, row.Name);
            }
        }

        [Test]
        public void ParametersReadFromAPayloadInsideAMessage()
        {
            byte[] message = Wire.Bytes("F3 03 E3 00 00 2A 00 02 FF 73 00 01 61 01 68 00 01 62 02 6C 00 00 00 00 00 00 00 09");
            var source = new System.IO.BinaryReader(new System.IO.MemoryStream(message, 2, message.Length - 2, false));
            OperationResponse response = Protocol.DeserializeOperationResponse(source);
            Assert.AreEqual((byte)0xE3, response.OperationCode);
            Assert.AreEqual("a", response[255]);
            Wire.AreSame(new Hashtable {{(byte)2, 9L}}, response[1]);
            Assert.IsNull(response[7], "an absent key");
        }

        [Test]
        public void TheIndexerStoresAndReplacesParameters()
        {
            var response = new OperationResponse();
            Assert.IsNull(response[3], "no table yet");
            response[3] = "first";
            response[3] = "second";
            Assert.AreEqual("second", response[3]);
            Assert.AreEqual(1, response.Parameters.Count);
        }

        [Test]
        public void TheTextFormsNameTheCodesAndTheFullFormAddsParametersAndMessage()
        {
            var response = new OperationResponse
            {
                OperationCode = 226,
                ReturnCode = -2,
                DebugMessage = "room full",
                Parameters = new Dictionary<byte, object> {{1, new Hashtable {{"k", 2}}}},
            };
            string line = response.ToString();
            Assert.IsTrue(line.Contains("226") && line.Contains("-2"), line);
            Assert.IsFalse(line.Contains("room full"), line);
            string full = response.ToStringFull();
            Assert.IsTrue(full.StartsWith(line.TrimEnd('.')), full);
            Assert.IsTrue(full.Contains("room full"), full);
            Assert.IsTrue(full.Contains(SupportClass.DictionaryToString(response.Parameters)), full);
        }

        [Test]
        public void AResponseNestsAsAValue()
        {
            var response = new OperationResponse
            {
                OperationCode = 1,
                ReturnCode = 3,
                Parameters = new Dictionary<byte, object> {{4, new[] {1.5f}}},
            };
            var table = new Hashtable {{(byte)0, response}};
            var read = (Hashtable)Protocol.Deserialize(Protocol.Serialize(table));
            Wire.AreSame(response, read[(byte)0]);
        }
    }
}
