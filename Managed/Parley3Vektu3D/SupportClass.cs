using System;
using System.Collections;
using System.IO;
using System.Text;

namespace Brindle.Client.Parley
{
    // Small helpers the client library shares: big-endian numbers in byte buffers, debug texts of
    // tables and bytes, hashtables as bytes for the game, exception traces and a random source
    // that several threads may draw from.
    public static class SupportClass
    {
        public static void NumberToByteArray(byte[] buffer, int index, short number)
        {
            WriteBigEndian(buffer, index, number, 2);
        }

        public static void NumberToByteArray(byte[] buffer, int index, int number)
        {
            WriteBigEndian(buffer, index, number, 4);
        }

        public static void NumberToByteArray(byte[] buffer, int index, long number)
        {
            WriteBigEndian(buffer, index, number, 8);
        }

        static void WriteBigEndian(byte[] buffer, int index, long number, int size)
        {
            if (buffer == null)
                throw new ArgumentNullException("buffer");
            if (index < 0 || index > buffer.Length - size)
                throw new ArgumentOutOfRangeException("index", index,
                                                      "The buffer has no room for " + size + " bytes there.");
            for (int i = size - 1; i >= 0; --i)
            {
                buffer[index + i] = (byte)number;
                number >>= 8;
            }
        }

        // "{(KeyType)key=(ValueType)value, ...}", hashtable values printed the same way inside;
        // "null" for a missing table.
        public static string DictionaryToString(IDictionary dictionary)
        {
            if (dictionary == null)
                return "null";
            var text = new StringBuilder("{");
            bool first = true;
            foreach (DictionaryEntry entry in dictionary)
            {
                if (!first)
                    text.Append(", ");
                first = false;
                text.Append('(').Append(entry.Key.GetType().Name).Append(')').Append(entry.Key).Append('=');
                AppendValue(text, entry.Value);
            }
            return text.Append('}').ToString();
        }

        static void AppendValue(StringBuilder text, object value)
        {
            if (value == null)
            {
                text.Append("(Object)null");
                return;
            }
            text.Append('(').Append(value.GetType().Name).Append(')');
            Hashtable table = value as Hashtable;
            text.Append(table != null ? DictionaryToString(table) : value.ToString());
        }

        public static string HashtableToString(Hashtable hashtable)
        {
            return DictionaryToString(hashtable);
        }

        // Each byte as two uppercase hexadecimal digits, separated by hyphens.
        public static string ByteArrayToString(byte[] bytes)
        {
            return bytes == null ? "" : BitConverter.ToString(bytes);
        }

        // The hashtable as a hashtable body without its type code; null for a missing one.
        public static byte[] SerializeData(Hashtable hashtable)
        {
            if (hashtable == null)
                return null;
            var stream = new MemoryStream();
            var sink = new BinaryWriter(stream);
            Protocol.serializeHashTable(sink, hashtable, false, true);
            sink.Flush();
            return stream.ToArray();
        }

        // The hashtable of SerializeData's bytes; null for missing bytes, and null with the trace
        // on the standard error stream for bytes that do not read.
        public static Hashtable DeserializeData(byte[] bytes)
        {
            if (bytes == null)
                return null;
            try
            {
                return Protocol.deserializeHashTable(new BinaryReader(new MemoryStream(bytes, false)));
            }
            catch (ProtocolReadException exception)
            {
                WriteStackTrace(exception, Console.Error);
                return null;
            }
        }

        // Two lines: what the exception is, then where it was thrown.
        public static void WriteStackTrace(Exception exception, TextWriter writer)
        {
            if (exception == null)
                throw new ArgumentNullException("exception");
            if (writer == null)
                throw new ArgumentNullException("writer");
            writer.WriteLine(exception.GetType().FullName + ": " + exception.Message);
            writer.WriteLine(exception.StackTrace);
            writer.Flush();
        }

        // One process-wide generator, made on first use; each draw takes its lock, as
        // System.Random breaks when threads draw from it at once.
        public static class ThreadSafeRandom
        {
            static readonly object drawLock = new object();
            static Random generator;

            // A non-negative random 32-bit integer.
            public static int Next()
            {
                lock (drawLock)
                {
                    if (generator == null)
                        generator = new Random();
                    return generator.Next();
                }
            }
        }
    }
}
