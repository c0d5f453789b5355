using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // One batch per call, the same on both sides: a typical event (a hashtable of a dozen values
    // under the custom-data key, and the sender), written or parsed the given number of times.
    // The reference writes the same values and keys behind one-byte tags with BinaryWriter, and
    // reads them back into a new Hashtable with BinaryReader.
    public static class ProtocolBench
    {
        const byte CustomDataKey = 245;
        const byte SenderKey = 254;

        static readonly EventData typicalEvent = MakeEvent();
        static readonly byte[] protocolBytes = WriteProtocol();
        static readonly byte[] referenceBytes = WriteReference();

        static EventData MakeEvent()
        {
            var bytes = new byte[64];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = (byte)i;
            var values = new Hashtable
            {
                {(byte)0, (byte)7},
                {(byte)1, true},
                {(byte)2, (short)-300},
                {(byte)3, 123456},
                {(byte)4, 1234567890123L},
                {(byte)5, 0.5f},
                {(byte)6, 3.25},
                {(byte)7, "Player one"},
                {(byte)8, bytes},
                {(byte)9, new[] {1, 2, 3, 4, 5, 6, 7, 8}},
                {(byte)10, new Hashtable {{(byte)0, 1}, {(byte)1, "a"}}},
                {(byte)11, new[] {1.0f, 2.0f, 3.0f}},
            };
            return new EventData
            {
                Code = 201,
                Parameters = new Dictionary<byte, object> {{CustomDataKey, values}, {SenderKey, 2}},
            };
        }

        static byte[] WriteProtocol()
        {
            var stream = new MemoryStream();
            Protocol.SerializeEventData(new BinaryWriter(stream), typicalEvent, false);
            return stream.ToArray();
        }

        static byte[] WriteReference()
        {
            var stream = new MemoryStream();
            WriteReferenceEvent(new BinaryWriter(stream));
            return stream.ToArray();
        }

        public static int SerializeWithProtocol(int count)
        {
            int written = 0;
            for (int i = 0; i < count; ++i)
            {
                var stream = new MemoryStream();
                Protocol.SerializeEventData(new BinaryWriter(stream), typicalEvent, false);
                written += stream.ToArray().Length;
            }
            return written;
        }

        public static int SerializeWithBinaryWriter(int count)
        {
            int written = 0;
            for (int i = 0; i < count; ++i)
            {
                var stream = new MemoryStream();
                WriteReferenceEvent(new BinaryWriter(stream));
                written += stream.ToArray().Length;
            }
            return written;
        }

        public static int ParseWithProtocol(int count)
        {
            int entries = 0;
            for (int i = 0; i < count; ++i)
            {
                var source = new BinaryReader(new MemoryStream(protocolBytes, false));
                entries += ((Hashtable)Protocol.DeserializeEventData(source)[CustomDataKey]).Count;
            }
            return entries;
        }

        public static int ParseWithBinaryReader(int count)
        {
            int entries = 0;
            for (int i = 0; i < count; ++i)
            {
                var source = new BinaryReader(new MemoryStream(referenceBytes, false));
                entries += ((Hashtable)ReadReferenceEvent(source)[CustomDataKey]).Count;
            }
            return entries;
        }

        static void WriteReferenceEvent(BinaryWriter writer)
        {
            writer.Write(typicalEvent.Code);
            writer.Write((short)typicalEvent.Parameters.Count);
            foreach (KeyValuePair<byte, object> parameter in typicalEvent.Parameters)
            {
                writer.Write(parameter.Key);
                WriteReferenceValue(writer, parameter.Value);
            }
        }

        static void WriteReferenceValue(BinaryWriter writer, object value)
        {
            if (value is byte)
            {
                writer.Write((byte)'b');
                writer.Write((byte)value);
            }
            else if (value is bool)
            {
                writer.Write((byte)'o');
                writer.Write((bool)value);
            }
            else if (value is short)
            {
                writer.Write((byte)'k');
                writer.Write((short)value);
            }
            else if (value is int)
            {
                writer.Write((byte)'i');
                writer.Write((int)value);
            }
            else if (value is long)
            {
                writer.Write((byte)'l');
                writer.Write((long)value);
            }
            else if (value is float)
            {
                writer.Write((byte)'f');
                writer.Write((float)value);
            }
            else if (value is double)
            {
                writer.Write((byte)'d');
                writer.Write((double)value);
            }
            else if (value is string)
            {
                writer.Write((byte)'s');
                writer.Write((string)value);
            }
            else if (value is byte[])
            {
                var bytes = (byte[])value;
                writer.Write((byte)'x');
                writer.Write(bytes.Length);
                writer.Write(bytes);
            }
            else if (value is int[])
            {
                var integers = (int[])value;
                writer.Write((byte)'n');
                writer.Write(integers.Length);
                foreach (int integer in integers)
                    writer.Write(integer);
            }
            else if (value is float[])
            {
                var floats = (float[])value;
                writer.Write((byte)'F');
                writer.Write((short)floats.Length);
                foreach (float single in floats)
                    writer.Write(single);
            }
            else
            {
                var table = (Hashtable)value;
                writer.Write((byte)'h');
                writer.Write((short)table.Count);
                foreach (DictionaryEntry entry in table)
                {
                    WriteReferenceValue(writer, entry.Key);
                    WriteReferenceValue(writer, entry.Value);
                }
            }
        }

        static EventData ReadReferenceEvent(BinaryReader reader)
        {
            var eventData = new EventData {Code = reader.ReadByte()};
            int count = reader.ReadInt16();
            eventData.Parameters = new Dictionary<byte, object>(count);
            for (int i = 0; i < count; ++i)
            {
                byte key = reader.ReadByte();
                eventData.Parameters[key] = ReadReferenceValue(reader);
            }
            return eventData;
        }

        static object ReadReferenceValue(BinaryReader reader)
        {
            switch (reader.ReadByte())
            {
                case (byte)'b':
                    return reader.ReadByte();
                case (byte)'o':
                    return reader.ReadBoolean();
                case (byte)'k':
                    return reader.ReadInt16();
                case (byte)'i':
                    return reader.ReadInt32();
                case (byte)'l':
                    return reader.ReadInt64();
                case (byte)'f':
                    return reader.ReadSingle();
                case (byte)'d':
                    return reader.ReadDouble();
                case (byte)'s':
                    return reader.ReadString();
                case (byte)'x':
                    return reader.ReadBytes(reader.ReadInt32());
                case (byte)'n':
                {
                    var integers = new int[reader.ReadInt32()];
                    for (int i = 0; i < integers.Length; ++i)
                        integers[i] = reader.ReadInt32();
                    return integers;
                }
                case (byte)'F':
                {
                    var floats = new float[reader.ReadInt16()];
                    for (int i = 0; i < floats.Length; ++i)
                        floats[i] = reader.ReadSingle();
                    return floats;
                }
                default:
                {
                    int count = reader.ReadInt16();
                    var table = new Hashtable(count);
                    for (int i = 0; i < count; ++i)
                    {
                        object key = ReadReferenceValue(reader);
                        table[key] = ReadReferenceValue(reader);
                    }
                    return table;
                }
            }
        }
    }
}
