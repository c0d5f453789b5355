using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // Bytes written as hexadecimal text, values compared by a canonical text that names every
    // value's type (so that 1 and 1L differ), and the reads and writes the tests repeat.
    public static class Wire
    {
        // "69 00 00 00 01" as its bytes.
        public static byte[] Bytes(string hex)
        {
            string[] parts = hex.Split(new[] {' '}, StringSplitOptions.RemoveEmptyEntries);
            return parts.Select(part => Convert.ToByte(part, 16)).ToArray();
        }

        public static byte[] Concat(params byte[][] parts)
        {
            return parts.SelectMany(part => part).ToArray();
        }

        public static string Hex(byte[] bytes)
        {
            return string.Join(" ", bytes.Select(b => b.ToString("X2")).ToArray());
        }

        public static void AreBytes(string expectedHex, byte[] actual, string message = null)
        {
            Assert.AreEqual(Hex(Bytes(expectedHex)), Hex(actual), message);
        }

        public static BinaryReader Reader(byte[] bytes)
        {
            return new BinaryReader(new MemoryStream(bytes, false));
        }

        // What a writer of the protocol writes into a fresh sink.
        public static byte[] Written(Action<BinaryWriter> write)
        {
            var stream = new MemoryStream();
            var writer = new BinaryWriter(stream);
            write(writer);
            writer.Flush();
            return stream.ToArray();
        }

        // The read error the bytes raise, read as one typed value.
        public static ProtocolReadException ReadError(byte[] bytes, string message = null)
        {
            return Assert.Throws<ProtocolReadException>(() => Protocol.Deserialize(bytes), message);
        }

        // A text that is equal for two values exactly when they hold the same kinds and values:
        // containers list their type and elements, tables their entries in a sorted order.
        public static string Canonical(object value)
        {
            if (value == null)
                return "null";
            string type = TypeName(value.GetType());
            var text = value as string;
            if (text != null)
                return "String\"" + text + "\"";
            var table = value as IDictionary;
            if (table != null)
            {
                var entries = new List<string>();
                foreach (DictionaryEntry entry in table)
                    entries.Add(Canonical(entry.Key) + "=" + Canonical(entry.Value));
                entries.Sort(StringComparer.Ordinal);
                return type + "{" + string.Join(", ", entries.ToArray()) + "}";
            }
            var list = value as IList;
            if (list != null)
                return type + "[" + string.Join(", ", list.Cast<object>().Select(Canonical).ToArray()) + "]";
            var request = value as OperationRequest;
            if (request != null)
                return "Request(" + request.OperationCode + ", " + Canonical(request.Parameters) + ")";
            var response = value as OperationResponse;
            if (response != null)
                return "Response(" + response.OperationCode + ", " + response.ReturnCode + ", " +
                       Canonical(response.DebugMessage) + ", " + Canonical(response.Parameters) + ")";
            var eventData = value as EventData;
            if (eventData != null)
                return "Event(" + eventData.Code + ", " + Canonical(eventData.Parameters) + ")";
            if (value is float)
                return type + "(" + ((float)value).ToString("R", CultureInfo.InvariantCulture) + ")";
            if (value is double)
                return type + "(" + ((double)value).ToString("R", CultureInfo.InvariantCulture) + ")";
            return type + "(" + value + ")";
        }

        // A type's name with its generic arguments: List<Int32>, Dictionary<Byte,Object>.
        static string TypeName(Type type)
        {
            if (!type.IsGenericType)
                return type.Name;
            string name = type.Name.Substring(0, type.Name.IndexOf('`'));
            return name + "<" + string.Join(",", type.GetGenericArguments().Select(TypeName).ToArray()) + ">";
        }

        public static void AreSame(object expected, object actual, string message = null)
        {
            Assert.AreEqual(Canonical(expected), Canonical(actual), message);
        }
    }
}
