using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Brindle.Client.Parley;

namespace ParleyFuzz
{
    // The seeds: every type code and both kind sets written by the library's own writers, the
    // three message records as the readers take them and as whole messages to the peer, the wire
    // forms of the protocol's examples, and nesting around the limit.
    public static class SeedCorpus
    {
        public static List<byte[]> Make(FuzzPeer peer)
        {
            var seeds = new List<byte[]>();
            foreach (object value in Values().Concat(GameTypeSeeds.Values()))
                seeds.Add(Protocol.Serialize(value));
            seeds.Add(Written(sink => Protocol.serializeVector(sink, new List<int> {1, 2, 3}, true)));
            seeds.Add(Written(sink => Protocol.serializeVector(sink, new List<string>(), true)));
            seeds.Add(Written(sink => Protocol.serializeVector(
                                  sink, new List<Hashtable> {new Hashtable {{"k", new[] {"a", "b"}}, {1, new[] {7}}}}, true)));
            seeds.Add(Written(sink => Protocol.serializeVector(
                                  sink, new List<List<byte[]>> {new List<byte[]> {new byte[] {1}}}, true)));
            List<byte[]> events =
                Events().Select(eventData => Written(sink => Protocol.SerializeEventData(sink, eventData, false))).ToList();
            List<byte[]> responses = Responses().Concat(KeyAnswers(peer.ServerPublicKey))
                                         .Select(response => Written(sink => Protocol.SerializeOperationResponse(sink, response, false)))
                                         .ToList();
            seeds.AddRange(events);
            seeds.AddRange(responses);
            seeds.AddRange(peer.Messages(responses, events));
            seeds.Add(Protocol.SerializeOperationRequest(null, 253));
            seeds.Add(Protocol.SerializeOperationRequest(new Dictionary<byte, object> {{1, new byte[] {1, 2, 3}}}, 0));
            seeds.Add(SupportClass.SerializeData(new Hashtable {{(byte)1, "one"}}));
            foreach (string hex in ExampleBytes)
                seeds.Add(hex.Split(' ').Select(part => Convert.ToByte(part, 16)).ToArray());
            // Many small containers: the most objects per input byte.
            seeds.Add(Protocol.Serialize(Enumerable.Range(0, 200).Select(i => new Hashtable()).ToArray()));
            seeds.Add(Protocol.Serialize(Enumerable.Range(0, 200).Select(i => (object)new Hashtable()).ToArray()));
            seeds.Add(Protocol.Serialize(Enumerable.Range(0, 200).Select(i => new Dictionary<byte, int>()).ToArray()));
            foreach (int depth in new[] {8, 31, 32})
                seeds.Add(Protocol.Serialize(Nested(depth)));
            return seeds;
        }

        static readonly string[] ExampleBytes =
        {
            "69 00 00 00 01", "73 00 03 61 62 63", "6F 01", "73 00 00",
            "44 62 00 00 01 05 69 00 00 00 07", "66 3F C0 00 00",
            "79 00 02 69 00 00 00 01 00 00 00 02", "79 00 01 73 00 01 61",
            "7A 00 02 2A 6C 00 00 00 00 00 00 00 03", "78 00 00 00 02 01 02",
            "FD 00 00", "FF 00 00 2A 00 00", "FF FF FF 2A 00 00", "44 2A 2A 00 01 62 01 73 00 01 61",
            "61 00 02 00 01 61 00 00", "6E 00 00 00 01 FF FF FF FF", "79 00 00 00",
        };

        static IEnumerable<object> Values()
        {
            yield return null;
            yield return (byte)200;
            yield return true;
            yield return (short)-2;
            yield return 1;
            yield return long.MinValue;
            yield return 1.5f;
            yield return -2.5;
            yield return "abc";
            yield return "\u00e9\u20ac";
            yield return new byte[] {1, 2, 3};
            yield return new[] {1, 2};
            yield return new[] {"a", ""};
            yield return new[] {true, false};
            yield return new short[] {1, -1};
            yield return new[] {long.MaxValue};
            yield return new[] {0.5f, 2f};
            yield return new[] {1.0};
            yield return new object[] {null, 3L, "x"};
            yield return new[] {new[] {1}, new[] {2, 3}};
            yield return new[] {new byte[] {9}, new byte[0]};
            yield return new[] {new Hashtable {{1, 2}}};
            yield return new IDictionary[] {new Dictionary<byte, int> {{1, 2}}};
            yield return new[] {new Triple {X = 1, Y = 2, Z = 3}};
            yield return new[] {new Label {Text = "l"}};
            yield return new Dictionary<byte, object> {{5, 7}, {6, "s"}};
            yield return new Dictionary<object, object> {{"k", 1}, {2L, null}};
            yield return new Dictionary<string, int[]> {{"k", new[] {1}}};
            yield return new Dictionary<byte, Triple> {{1, new Triple()}};
            yield return new Dictionary<double, bool> {{0.5, true}};
            yield return new Hashtable {{(byte)1, new Dictionary<byte, int> {{2, 3}}}, {"t", new Hashtable()}};
            yield return new Triple {X = 1, Y = -1, Z = 0.5f};
            yield return new Label {Text = "label"};
            yield return new Wrapped {Inner = new Wrapped {Inner = new Hashtable {{1, new[] {2}}}}};
            foreach (EventData eventData in Events())
                yield return eventData;
            foreach (OperationResponse response in Responses())
                yield return response;
            yield return new OperationRequest {OperationCode = 226, Parameters = new Dictionary<byte, object> {{255, "room"}}};
        }

        static IEnumerable<EventData> Events()
        {
            yield return new EventData {Code = 200};
            yield return new EventData
            {
                Code = 201,
                Parameters = new Dictionary<byte, object>
                {
                    {245, new Hashtable {{(byte)0, 1}, {(byte)1, new[] {1f, 2f, 3f}}, {(byte)2, new Triple()}}},
                    {254, 2},
                },
            };
        }

        // The key exchange's answers: the server's key, and a key of the wrong type.
        static IEnumerable<OperationResponse> KeyAnswers(byte[] serverKey)
        {
            yield return new OperationResponse {OperationCode = 0, Parameters = new Dictionary<byte, object> {{1, serverKey}}};
            yield return new OperationResponse {OperationCode = 0, Parameters = new Dictionary<byte, object> {{1, "key"}}};
        }

        static IEnumerable<OperationResponse> Responses()
        {
            yield return new OperationResponse {OperationCode = 255};
            yield return new OperationResponse
            {
                OperationCode = 0,
                ReturnCode = -1,
                DebugMessage = "refused",
                Parameters = new Dictionary<byte, object> {{1, new byte[16]}},
            };
        }

        static object Nested(int depth)
        {
            object value = 1;
            for (int i = 0; i < depth; ++i)
                value = i % 2 == 0 ? (object)new object[] {value} : new Hashtable {{(byte)i, value}};
            return value;
        }

        static byte[] Written(Action<BinaryWriter> write)
        {
            var stream = new MemoryStream();
            write(new BinaryWriter(stream));
            return stream.ToArray();
        }
    }
}
