using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class ProtocolTests
    {
        sealed class Case
        {
            public string Name;
            public object Value;
            public string Hex;
            // What reading the bytes gives, where it is not the value itself.
            public object ReadBack;
            public bool HasReadBack;
        }

        static Case Row(string name, object value, string hex)
        {
            return new Case {Name = name, Value = value, Hex = hex};
        }

        static Case Row(string name, object value, string hex, object readBack)
        {
            return new Case {Name = name, Value = value, Hex = hex, ReadBack = readBack, HasReadBack = true};
        }

        public ProtocolTests()
        {
            TestTypes.Register();
        }

        [Test]
        public void EveryKindIsWrittenAsItsCodeAndPayloadAndReadsBack()
        {
            var rows = new[]
            {
                Row("the integer 1", 1, "69 00 00 00 01"),
                Row("the string abc", "abc", "73 00 03 61 62 63"),
                Row("true", true, "6F 01"),
                Row("false", false, "6F 00"),
                Row("the empty string", "", "73 00 00"),
                Row("null", null, "2A"),
                Row("a byte", (byte)200, "62 C8"),
                Row("a negative 16-bit integer", (short)-2, "6B FF FE"),
                Row("a 64-bit integer", 0x0102030405060708L, "6C 01 02 03 04 05 06 07 08"),
                Row("a 32-bit float", 1.5f, "66 3F C0 00 00"),
                Row("a 64-bit float", -2.5, "64 C0 04 00 00 00 00 00 00"),
                Row("a string of multi-byte characters", "\u00e9\u20ac", "73 00 05 C3 A9 E2 82 AC"),
                Row("a byte array", new byte[] {1, 2}, "78 00 00 00 02 01 02"),
                Row("an integer array", new[] {1, 2}, "79 00 02 69 00 00 00 01 00 00 00 02"),
                Row("a string array", new[] {"a"}, "79 00 01 73 00 01 61"),
                Row("a boolean array", new[] {true, false}, "79 00 02 6F 01 00"),
                Row("a 64-bit float array", new[] {1.0}, "79 00 01 64 3F F0 00 00 00 00 00 00"),
                Row("an object array", new object[] {null, 3L}, "7A 00 02 2A 6C 00 00 00 00 00 00 00 03"),
                Row("an array of integer arrays", new[] {new[] {1}, new[] {2, 3}},
                    "79 00 02 79 00 01 69 00 00 00 01 00 02 69 00 00 00 02 00 00 00 03",
                    new Array[] {new[] {1}, new[] {2, 3}}),
                Row("an array of byte arrays", new[] {new byte[] {9}}, "79 00 01 78 00 00 00 01 09"),
                Row("an array of hashtables", new[] {new Hashtable()}, "79 00 01 68 00 00"),
                Row("a dictionary from bytes to any", new Dictionary<byte, object> {{5, 7}},
                    "44 62 00 00 01 05 69 00 00 00 07"),
                Row("a dictionary from any to any", new Dictionary<object, object> {{"k", 1}},
                    "44 00 00 00 01 73 00 01 6B 69 00 00 00 01"),
                Row("a dictionary from strings to integers", new Dictionary<string, int> {{"k", 2}},
                    "44 73 69 00 01 00 01 6B 00 00 00 02"),
                Row("a dictionary of custom values", new Dictionary<byte, Point> {{1, new Point(1, 2)}},
                    "44 62 00 00 01 01 63 50 00 08 00 00 00 01 00 00 00 02",
                    new Dictionary<byte, object> {{1, new Point(1, 2)}}),
                Row("a hashtable holding a dictionary",
                    new Hashtable {{(byte)1, new Dictionary<byte, int> {{2, 3}}}},
                    "68 00 01 62 01 44 62 69 00 01 02 00 00 00 03"),
                Row("a custom value", new Point(1, 2), "63 50 00 08 00 00 00 01 00 00 00 02"),
                Row("an array of custom values", new[] {new Point(1, 2), new Point(3, 4)},
                    "79 00 02 63 50 00 08 00 00 00 01 00 00 00 02 00 08 00 00 00 03 00 00 00 04"),
                Row("an event", new EventData {Code = 200, Parameters = new Dictionary<byte, object> {{245, 1}}},
                    "65 C8 00 01 F5 69 00 00 00 01"),
                Row("an operation request without parameters", new OperationRequest {OperationCode = 253},
                    "71 FD 00 00",
                    new OperationRequest {OperationCode = 253, Parameters = new Dictionary<byte, object>()}),
                Row("an operation response",
                    new OperationResponse {OperationCode = 255, ReturnCode = -1, DebugMessage = "x"},
                    "70 FF FF FF 73 00 01 78 00 00",
                    new OperationResponse
                    {
                        OperationCode = 255,
                        ReturnCode = -1,
                        DebugMessage = "x",
                        Parameters = new Dictionary<byte, object>(),
                    }),
            };
            foreach (Case row in rows)
            {
                byte[] bytes = Protocol.Serialize(row.Value);
                Wire.AreBytes(row.Hex, bytes, row.Name);
                Wire.AreSame(row.HasReadBack ? row.ReadBack : row.Value, Protocol.Deserialize(bytes), row.Name);
            }
        }

        [Test]
        public void AVectorWritesTheCodeOfItsFirstElementOnlyAndUsesTheBasicKinds()
        {
            var rows = new[]
            {
                Row("three integers", new List<int> {1, 2, 3},
                    "76 00 03 69 00 00 00 01 00 00 00 02 00 00 00 03"),
                Row("no elements", new List<string>(), "76 00 00", new List<object>()),
                Row("integer arrays", new List<int[]> {new[] {1, 2}},
                    "76 00 01 6E 00 00 00 02 00 00 00 01 00 00 00 02"),
                Row("string arrays", new List<string[]> {new[] {"a"}}, "76 00 01 61 00 01 00 01 61"),
                Row("hashtables", new List<Hashtable> {new Hashtable {{1, "s"}}},
                    "76 00 01 68 00 01 69 00 00 00 01 73 00 01 73"),
                Row("vectors", new List<List<byte>> {new List<byte> {5}}, "76 00 01 76 00 01 62 05",
                    new List<IList> {new List<byte> {5}}),
                Row("one kind in a list of any", new List<object> {(short)1, (short)2},
                    "76 00 02 6B 00 01 00 02", new List<short> {1, 2}),
            };
            foreach (Case row in rows)
            {
                byte[] bytes = Wire.Written(sink => Protocol.serializeVector(sink, (IList)row.Value, true));
                Wire.AreBytes(row.Hex, bytes, row.Name);
                Wire.AreSame(row.HasReadBack ? row.ReadBack : row.Value, Protocol.Deserialize(bytes), row.Name);
            }
        }

        [Test]
        public void ReadersAcceptTheFormsTheWriterNeverMakes()
        {
            var rows = new[]
            {
                Row("a zero type code as null", null, "7A 00 01 00", new object[] {null}),
                Row("any nonzero byte as true", null, "6F 05", true),
                Row("null kind codes in a dictionary header", null, "44 2A 2A 00 01 62 01 73 00 01 61",
                    new Dictionary<object, object> {{(byte)1, "a"}}),
                Row("a string array", null, "61 00 02 00 01 61 00 00", new[] {"a", ""}),
                Row("an integer array", null, "6E 00 00 00 01 FF FF FF FF", new[] {-1}),
                Row("an empty typed array of any", null, "79 00 00 00", new object[0]),
                Row("bytes after the value", null, "69 00 00 00 01 FF", 1),
                Row("an unregistered custom value as null, its payload skipped", null,
                    "7A 00 02 63 EE 00 02 01 02 69 00 00 00 05", new object[] {null, 5}),
                Row("a typed dictionary of bare custom values", null, "44 62 63 00 01 01 50 00 08 00 00 00 01 00 00 00 02",
                    new Dictionary<byte, object> {{1, new Point(1, 2)}}),
            };
            foreach (Case row in rows)
                Wire.AreSame(row.ReadBack, Protocol.Deserialize(Wire.Bytes(row.Hex)), row.Name);
        }

        [Test]
        public void TypesAndKindCodesMapBothWays()
        {
            var kinds = new[]
            {
                new {Type = typeof(bool), Code = 'o'}, new {Type = typeof(byte), Code = 'b'},
                new {Type = typeof(short), Code = 'k'}, new {Type = typeof(int), Code = 'i'},
                new {Type = typeof(long), Code = 'l'}, new {Type = typeof(float), Code = 'f'},
                new {Type = typeof(double), Code = 'd'}, new {Type = typeof(string), Code = 's'},
                new {Type = typeof(byte[]), Code = 'x'}, new {Type = typeof(Array), Code = 'y'},
                new {Type = typeof(Hashtable), Code = 'h'}, new {Type = typeof(IDictionary), Code = 'D'},
                new {Type = typeof(EventData), Code = 'e'}, new {Type = typeof(OperationRequest), Code = 'q'},
                new {Type = typeof(OperationResponse), Code = 'p'}, new {Type = typeof(object), Code = '\0'},
            };
            foreach (var kind in kinds)
            {
                Assert.AreEqual((byte)kind.Code, Protocol.GetCodeOfType(kind.Type), kind.Type.Name);
                Assert.AreEqual(kind.Type, Protocol.GetTypeOfCode((byte)kind.Code), kind.Type.Name);
            }
            var otherArrays = new[] {typeof(string[]), typeof(int[]), typeof(object[]), typeof(Point[])};
            foreach (Type type in otherArrays)
                Assert.AreEqual((byte)'y', Protocol.GetCodeOfType(type), type.Name);
            var withoutCode = new[] {typeof(Point), typeof(uint), typeof(List<int>), typeof(char)};
            foreach (Type type in withoutCode)
                Assert.AreEqual((byte)0, Protocol.GetCodeOfType(type), type.Name);
            Assert.AreEqual(typeof(Dictionary<int, string>), typeof(Dictionary<,>).MakeGenericType(
                                Protocol.GetTypeOfCode((byte)'i'), Protocol.GetTypeOfCode((byte)'s')));
            Assert.AreEqual(typeof(object), Protocol.GetTypeOfCode((byte)'*'));
            Assert.AreEqual(typeof(string[]), Protocol.GetTypeOfCode((byte)'a'));
            Assert.AreEqual(typeof(int[]), Protocol.GetTypeOfCode((byte)'n'));
            Assert.AreEqual(typeof(object[]), Protocol.GetTypeOfCode((byte)'z'));
            Assert.Throws<ProtocolReadException>(() => Protocol.GetTypeOfCode((byte)'v'), "a vector names no kind");
        }

        [Test]
        public void AnUnknownTypeCodeIsPrintedThenRaised()
        {
            TextWriter standardOutput = Console.Out;
            var printed = new StringWriter();
            Console.SetOut(printed);
            ProtocolReadException error;
            try
            {
                error = Wire.ReadError(Wire.Bytes("67"));
            }
            finally
            {
                Console.SetOut(standardOutput);
            }
            Assert.IsTrue(printed.ToString().Contains("0x67 ('g')"), printed.ToString());
            Assert.IsTrue(error.Message.Contains("0x67 ('g')"), error.Message);
            Assert.AreEqual(0L, error.Offset);
        }

        [Test]
        public void CustomTypesRegisterOnceAndAlwaysBeginWithTheirCode()
        {
            Assert.IsFalse(Protocol.TryRegisterType(typeof(Point), 0x51, value => new byte[0], bytes => null),
                           "a registered type");
            Assert.IsFalse(Protocol.TryRegisterType(typeof(Uri), TestTypes.PointCode, value => new byte[0],
                                                    bytes => null),
                           "a registered code");
            Wire.AreBytes("63 50 00 08 00 00 00 01 00 00 00 02", Protocol.Serialize(new Point(1, 2)),
                          "the first registration stays");
            ArgumentException refused = Assert.Throws<ArgumentException>(() => Protocol.Serialize(new Uri("http://a/")),
                                                                          "the type is not registered");
            Assert.IsTrue(refused.Message.Contains("System.Uri"), refused.Message);

            byte[] withoutTypeCode = Wire.Written(sink => Protocol.serialize(sink, new Point(3, 4), false));
            Wire.AreBytes("63 50 00 08 00 00 00 03 00 00 00 04", withoutTypeCode);
            var unregistered = new StringWriter();
            Assert.IsFalse(Protocol.SerializeCustom(new BinaryWriter(new MemoryStream()), unregistered));
        }

        sealed class ReadFault
        {
            public string Name;
            public string Hex;
            public long Offset;
        }

        static ReadFault Fault(string name, string hex, long offset)
        {
            return new ReadFault {Name = name, Hex = hex, Offset = offset};
        }

        static string Repeat(string hex, int times)
        {
            return string.Join(" ", Enumerable.Repeat(hex, times).ToArray());
        }

        [Test]
        public void MalformedBytesRaiseReadErrorsAtTheirOffset()
        {
            var faults = new[]
            {
                Fault("no bytes", "", 0),
                Fault("an integer cut off", "69 00 00", 1),
                Fault("a float cut off", "66 3F C0", 1),
                Fault("a string's length cut off", "73 00", 1),
                Fault("a string that runs past the data", "73 00 05 61 62", 3),
                Fault("a negative string length", "73 FF FF", 1),
                Fault("a byte array that runs past the data", "78 00 00 00 05 01 02", 1),
                Fault("a byte array of 2 GiB", "78 7F FF FF FF", 1),
                Fault("a byte array's length cut off", "78 7F", 1),
                Fault("a negative byte array length", "78 FF FF FF FF", 1),
                Fault("an integer array beyond the data", "6E 00 00 00 02 00 00 00 01", 1),
                Fault("a string array beyond the data", "61 00 02 00 01 61", 1),
                Fault("a custom payload that runs past the data", "63 50 00 08 00 00", 4),
                Fault("a negative custom payload length", "63 50 80 00", 2),
                Fault("a custom payload its reader cannot read", "63 50 00 03 01 02 03", 2),
                Fault("a negative hashtable count", "68 FF FF", 1),
                Fault("a hashtable count beyond the data", "68 7F FF 62 01", 1),
                Fault("a null hashtable key", "68 00 01 2A 62 01", 3),
                Fault("a hashtable key twice", "68 00 02 62 01 62 02 62 01 62 03", 7),
                Fault("a typed array of nulls", "79 7F FF 2A", 3),
                Fault("a typed array of elements without kind", "79 00 03 00", 3),
                Fault("a typed array of 64-bit integers beyond the data", "79 00 02 6C 00 00 00 00 00 00 00 01", 1),
                Fault("an unknown element code of a typed array", "79 00 01 67 00", 3),
                Fault("a vector as a typed array's element code", "79 00 01 76 00 00", 3),
                Fault("an unregistered custom code of a typed array", "79 00 01 63 EE 00 00", 4),
                Fault("a vector of nulls", "76 00 03 2A 00 00", 3),
                Fault("an unknown element code of a vector", "76 00 01 67", 3),
                Fault("an unknown code inside an object array", "7A 00 01 67", 3),
                Fault("a vector in a dictionary header", "44 76 69 00 00", 1),
                Fault("an unknown value kind in a dictionary header", "44 69 67 00 00", 2),
                Fault("a typed dictionary key twice", "44 62 62 00 02 01 05 01 06", 7),
                Fault("a null key in a dictionary of any", "44 00 00 00 01 2A 62 01", 5),
                Fault("a typed dictionary beyond the data", "44 69 69 00 02 00 00 00 01 00 00 00 02", 3),
                Fault("containers nested 33 deep", Repeat("7A 00 01", 33) + " 2A", 97),
                Fault("a parameter table cut off", "71 FD 00 02 01 69 00 00 00 01", 10),
                Fault("a negative parameter count", "65 C8 80 00", 2),
                Fault("a debug message that is no string", "70 FF 00 00 69 00 00 00 01 00 00", 4),
            };
            // A length trusted before its check would fail elsewhere, or run out of memory.
            foreach (ReadFault fault in faults)
            {
                ProtocolReadException error = Wire.ReadError(Wire.Bytes(fault.Hex), fault.Name);
                Assert.AreEqual(fault.Offset, error.Offset, fault.Name + ": " + error.Message);
            }
        }

        [Test]
        public void ACallbackThatFailsOnItsPayloadRaisesAReadErrorThatCarriesIt()
        {
            ProtocolReadException error = Wire.ReadError(Wire.Bytes("63 50 00 03 01 02 03"));
            Assert.AreEqual(typeof(IndexOutOfRangeException), error.InnerException.GetType());
            Assert.IsTrue(error.Message.Contains("custom code 80"), error.Message);
        }

        static object Nested(int depth)
        {
            object value = 1;
            for (int i = 0; i < depth; ++i)
                value = new object[] {value};
            return value;
        }

        [Test]
        public void ContainersNestThirtyTwoDeepAndNoDeeper()
        {
            byte[] deepest = Protocol.Serialize(Nested(32));
            Wire.AreSame(Nested(32), Protocol.Deserialize(deepest));
            Assert.Throws<ArgumentException>(() => Protocol.Serialize(Nested(33)), "written");
            var holdsItself = new Hashtable();
            holdsItself[1] = holdsItself;
            Assert.Throws<ArgumentException>(() => Protocol.Serialize(holdsItself), "a table in itself");

            var hashtables = new List<string>();
            for (int i = 0; i < 32; ++i)
                hashtables.Add("68 00 01 62 01");
            byte[] nestedHashtables = Wire.Bytes(string.Join(" ", hashtables.ToArray()) + " 2A");
            Assert.IsNotNull(Protocol.Deserialize(nestedHashtables), "32 hashtables");
            Wire.ReadError(Wire.Concat(Wire.Bytes("68 00 01 62 01"), nestedHashtables), "33 hashtables");
            Assert.IsNotNull(Protocol.Deserialize(nestedHashtables), "a failed read leaves the depth as it was");
        }

        [Test]
        public void WritingRefusesWhatTheEncodingCannotCarry()
        {
            var oversized = new Hashtable();
            for (int i = 0; i <= short.MaxValue; ++i)
                oversized[i] = null;
            var refusals = new[]
            {
                new {Name = "a string of 32768 UTF-8 bytes", Value = (object)new string('a', 32768), Names = ""},
                new {Name = "a string of 16384 two-byte characters", Value = (object)new string('\u00e9', 16384), Names = ""},
                new {Name = "a hashtable of 32768 entries", Value = (object)oversized, Names = ""},
                new {Name = "an object array of 32768 elements", Value = (object)new object[32768], Names = ""},
                new {Name = "a typed array of 32768 elements", Value = (object)new int[32768], Names = ""},
                new {Name = "a null element of a typed array", Value = (object)new[] {"a", null}, Names = ""},
                new {Name = "a null value of a typed dictionary",
                     Value = (object)new Dictionary<byte, string> {{1, null}}, Names = ""},
                new {Name = "an array of object arrays", Value = (object)new[] {new object[] {1}}, Names = ""},
                new {Name = "an object array among typed arrays", Value = (object)new Array[] {new object[] {1}},
                     Names = "System.Object[]"},
                new {Name = "a byte array among typed arrays", Value = (object)new Array[] {new byte[] {1}},
                     Names = "System.Byte[]"},
                new {Name = "a hashtable among dictionaries", Value = (object)new IDictionary[] {new Hashtable()},
                     Names = "System.Collections.Hashtable"},
                new {Name = "a value of no kind", Value = (object)1u, Names = "System.UInt32"},
                new {Name = "an array of elements of no kind", Value = (object)new[] {1u}, Names = "System.UInt32"},
                new {Name = "a two-dimensional array", Value = (object)new int[1, 1], Names = "System.Int32[,]"},
                new {Name = "a vector outside a vector", Value = (object)new List<int> {1}, Names = "List"},
                new {Name = "a custom payload of 32768 bytes", Value = (object)new Blob(), Names = ""},
            };
            foreach (var refusal in refusals)
            {
                ArgumentException error = Assert.Throws<ArgumentException>(() => Protocol.Serialize(refusal.Value),
                                                                            refusal.Name);
                Assert.IsTrue(error.Message.Contains(refusal.Names), refusal.Name + ": " + error.Message);
            }
            Wire.AreBytes("73 7F FF", Protocol.Serialize(new string('a', short.MaxValue)).Take(3).ToArray(),
                          "the longest string");
        }

        [Test]
        public void AVectorRefusesWhatItsBasicKindsCannotCarry()
        {
            var refusals = new[]
            {
                new {Name = "a float", Value = (IList)new List<float> {1}},
                new {Name = "null", Value = (IList)new List<object> {null}},
                new {Name = "elements of two kinds", Value = (IList)new List<object> {1, "a"}},
                new {Name = "a float in a hashtable inside", Value = (IList)new List<Hashtable> {new Hashtable {{1, 1.5f}}}},
                new {Name = "an object array", Value = (IList)new List<object[]> {new object[0]}},
                new {Name = "a custom value", Value = (IList)new List<Point> {new Point(1, 2)}},
            };
            foreach (var refusal in refusals)
            {
                IList vector = refusal.Value;
                Assert.Throws<ArgumentException>(
                    () => Wire.Written(sink => Protocol.serializeVector(sink, vector, true)), refusal.Name);
            }
        }

        // Requests share the thread's writer: none may carry bytes of the one before.
        [Test]
        public void ARequestHoldsOnlyItsOwnBytesWhateverWasWrittenBefore()
        {
            var after = new Dictionary<string, Action>
            {
                {"a refused request", () => Assert.Throws<ArgumentException>(
                                          () => Protocol.SerializeOperationRequest(
                                              new Dictionary<byte, object> {{1, "long text"}, {2, 1u}}, 226))},
                {"a longer request", () => Protocol.SerializeOperationRequest(
                                         new Dictionary<byte, object> {{1, new byte[100]}}, 226)},
                {"a request beyond the kept writer", () => Protocol.SerializeOperationRequest(
                                                         new Dictionary<byte, object> {{1, new byte[100000]}}, 226)},
                {"a request after a prefix", () => Protocol.SerializeOperationRequestAfter(
                                                 Wire.Bytes("FB 00 00 00 00 00 00 F3 02"), null, 253)},
            };
            foreach (KeyValuePair<string, Action> before in after)
            {
                before.Value();
                Wire.AreBytes("E2 00 01 01 73 00 02 68 69",
                              Protocol.SerializeOperationRequest(new Dictionary<byte, object> {{1, "hi"}}, 226),
                              before.Key);
                Wire.AreBytes("F3 02 FD 00 00", Protocol.SerializeOperationRequestAfter(Wire.Bytes("F3 02"), null, 253),
                              "with a prefix, after " + before.Key);
            }
        }

        [Test]
        public void AnOperationRequestIsItsCodeAndParameterTable()
        {
            Wire.AreBytes("FD 00 00", Protocol.SerializeOperationRequest(null, 253), "no parameters");
            Wire.AreBytes("F3 02 FD 00 00", Wire.Concat(Wire.Bytes("F3 02"), Protocol.SerializeOperationRequest(null, 253)),
                          "as a message behind the operation header");
            Wire.AreBytes("E2 00 01 01 73 00 02 68 69",
                          Protocol.SerializeOperationRequest(new Dictionary<byte, object> {{1, "hi"}}, 226));
            Assert.Throws<ArgumentException>(
                () => Protocol.SerializeOperationRequest(new Dictionary<byte, object> {{1, 1u}}, 226),
                "a parameter that cannot be written");

            OperationRequest request = Protocol.DeserializeOperationRequest(
                Wire.Reader(Wire.Bytes("FD 00 03 07 69 00 00 00 01 08 2A 07 69 00 00 00 02")));
            Assert.AreEqual((byte)253, request.OperationCode);
            Wire.AreSame(new Dictionary<byte, object> {{7, 2}, {8, null}}, request.Parameters,
                         "the later of two entries of one key");
        }

        [Test]
        public void ThreadsWriteAndReadAtOnce()
        {
            var value = new Hashtable
            {
                {(byte)1, new[] {new Point(1, 2)}},
                {"deep", Nested(30)},
                {2, new Dictionary<string, float> {{"f", 0.25f}}},
            };
            string expected = Wire.Canonical(value);
            string[] results = new string[4];
            var threads = Enumerable.Range(0, results.Length).Select(index => new System.Threading.Thread(() =>
            {
                for (int i = 0; i < 200; ++i)
                {
                    results[index] = Wire.Canonical(Protocol.Deserialize(Protocol.Serialize(value)));
                    if (results[index] != expected)
                        return;
                }
            })).ToArray();
            foreach (var thread in threads)
                thread.Start();
            foreach (var thread in threads)
                thread.Join();
            foreach (string result in results)
                Assert.AreEqual(expected, result);
        }
    }
}
