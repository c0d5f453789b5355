using System;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    public class CustomTypesTests
    {
        readonly NetworkingPeer peer;

        public CustomTypesTests()
        {
            peer = GameProbe.Peer();
        }

        static string Hex(byte[] bytes)
        {
            return BitConverter.ToString(bytes).Replace("-", " ");
        }

        static object RoundTrip(object value)
        {
            return Protocol.Deserialize(Protocol.Serialize(value));
        }

        [Test]
        public void TheSixTypesAreWrittenAsCustomValuesWithTheirCodes()
        {
            var gameObject = new GameObject("coded");
            try
            {
                object[] values = {new Vector2(1, 2), new Vector3(1, 2, 3), gameObject.transform, Quaternion.identity,
                                   new ParleyPlayer(false, 3, "three"), new ParleyViewID(1, null)};
                string codes = "WVTQPI";
                for (int i = 0; i < values.Length; ++i)
                {
                    byte[] bytes = Protocol.Serialize(values[i]);
                    Assert.AreEqual((byte)'c', bytes[0], codes[i].ToString());
                    Assert.AreEqual((byte)codes[i], bytes[1], codes[i].ToString());
                    Assert.IsFalse(ParleyPeer.RegisterType(values[i].GetType(), (byte)codes[i], o => new byte[0], b => null));
                }
            }
            finally
            {
                VektuEngine.Object.DestroyImmediate(gameObject);
            }
        }

        [Test]
        public void PayloadsHaveTheirFixedLittleEndianLayouts()
        {
            Assert.AreEqual("00 00 80 3F 00 00 00 40 00 00 40 40", Hex(CustomTypes.SerializeVector3(new Vector3(1, 2, 3))));
            Assert.AreEqual("00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00",
                            Hex(CustomTypes.SerializeQuaternion(Quaternion.identity)));
            Assert.AreEqual("00 00 80 BF 00 00 00 41", Hex(CustomTypes.SerializeVector2(new Vector2(-1, 8))));
            Assert.AreEqual("D5 07 00 00", Hex(CustomTypes.SerializeParleyViewID(new ParleyViewID(5, new ParleyPlayer(false, 2, "two")))));
            Assert.AreEqual("07 00 00 00", Hex(CustomTypes.SerializeParleyPlayer(new ParleyPlayer(false, 7, "seven"))));
        }

        [Test]
        public void ValuesRoundTripThroughTheSerializer()
        {
            Assert.AreEqual(new Vector2(1.5f, -2), RoundTrip(new Vector2(1.5f, -2)));
            Assert.AreEqual(new Vector3(1, 2, 3), RoundTrip(new Vector3(1, 2, 3)));
            var rotation = new Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
            var back = (Quaternion)RoundTrip(rotation);
            Assert.AreEqual(rotation.x, back.x);
            Assert.AreEqual(rotation.y, back.y);
            Assert.AreEqual(rotation.z, back.z);
            Assert.AreEqual(rotation.w, back.w);
            var arguments = (object[])RoundTrip(new object[] {new Vector3(4, 5, 6), 3, "x"});
            Assert.AreEqual(new Vector3(4, 5, 6), arguments[0]);
        }

        [Test]
        public void PlayersAndViewIDsReadBackAgainstTheRoom()
        {
            var two = new ParleyPlayer(false, 2, "two");
            peer.playerListCopy.Add(two);
            try
            {
                var id = (ParleyViewID)RoundTrip(new ParleyViewID(5, two));
                Assert.AreEqual(5, id.number);
                Assert.IsTrue(ReferenceEquals(two, id.creator));
                Assert.AreEqual(2005, id.ID);

                var scene = (ParleyViewID)CustomTypes.DeserializeParleyViewID(new byte[] {7, 0, 0, 0});
                Assert.AreEqual(7, scene.number);
                Assert.IsNull(scene.creator);

                // Actor 4 is not in the room: the ID keeps its actor part instead of becoming scene view 5.
                var absent = (ParleyViewID)CustomTypes.DeserializeParleyViewID(new byte[] {0xA5, 0x0F, 0, 0});
                Assert.AreEqual(4005, absent.ID);
                Assert.IsNull(absent.creator);
                Assert.IsNull(absent.owner);

                Assert.IsTrue(ReferenceEquals(two, RoundTrip(two)));
                Assert.IsNull(RoundTrip(new ParleyPlayer(false, 9, "gone")));
            }
            finally
            {
                peer.playerListCopy.Remove(two);
            }
        }

        [Test]
        public void ATransformArrivesAsItsPositionAndEulerAngles()
        {
            var gameObject = new GameObject("moved");
            try
            {
                gameObject.transform.position = new Vector3(1, 2, 3);
                var received = RoundTrip(gameObject.transform) as Vector3[];
                Assert.IsNotNull(received);
                Assert.AreEqual(2, received.Length);
                Assert.AreEqual(new Vector3(1, 2, 3), received[0]);
                Assert.AreEqual(gameObject.transform.eulerAngles, received[1]);
            }
            finally
            {
                VektuEngine.Object.DestroyImmediate(gameObject);
            }
        }

        [Test]
        public void ShortPayloadsAreReadErrorsAndLongerOnesAreRead()
        {
            var cases = new[]
            {
                new {Code = (byte)'W', Needs = 8}, new {Code = (byte)'V', Needs = 12}, new {Code = (byte)'Q', Needs = 16},
                new {Code = (byte)'P', Needs = 4}, new {Code = (byte)'I', Needs = 4}, new {Code = (byte)'T', Needs = 1},
            };
            foreach (var item in cases)
            {
                for (int length = 0; length < item.Needs; ++length)
                {
                    var message = new byte[4 + length];
                    message[0] = (byte)'c';
                    message[1] = item.Code;
                    message[3] = (byte)length;
                    bool refused = false;
                    try
                    {
                        Protocol.Deserialize(message);
                    }
                    catch (ProtocolReadException)
                    {
                        refused = true;
                    }
                    Assert.IsTrue(refused, "code " + item.Code + " with " + length + " bytes");
                }
            }
            var longer = new byte[] {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 9, 9};
            Assert.AreEqual(new Vector3(1, 2, 3), CustomTypes.DeserializeVector3(longer));
        }
    }
}
