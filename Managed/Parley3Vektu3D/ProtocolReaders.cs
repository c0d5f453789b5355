using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;

namespace Brindle.Client.Parley
{
    // The readers. Each takes a source positioned after the type code, over a stream that knows
    // its length (the transports read from byte arrays). Every number, count and length is read
    // only when its bytes are there, and every count is checked against the bytes that remain
    // before anything is allocated for it: a fault raises ProtocolReadException and returns no
    // partial value.
    public static partial class Protocol
    {
        [ThreadStatic] static byte[] readScratch;

        static long Offset(BinaryReader source)
        {
            return source.BaseStream.Position;
        }

        static long Remaining(BinaryReader source)
        {
            Stream stream = source.BaseStream;
            return stream.Length - stream.Position;
        }

        // The part names what is read when it is part of something: a text is made only for an
        // error, so that reading allocates nothing of its own.
        static void Need(BinaryReader source, long byteCount, string what, string part = null)
        {
            long remaining = Remaining(source);
            if (remaining < byteCount)
                throw new ProtocolReadException((part == null ? what : what + "'s " + part) + " needs " +
                                                byteCount + " bytes, but " + remaining + " remain",
                                                Offset(source));
        }

        static byte ReadCode(BinaryReader source)
        {
            Need(source, 1, "A type code");
            return source.ReadByte();
        }

        // A count read at the offset, of entries that take at least the given bytes each.
        static void CheckCount(BinaryReader source, long count, int minimumEntrySize, string what,
                               long offset)
        {
            if (count < 0)
                throw new ProtocolReadException(what + " has the negative count " + count, offset);
            if (count * minimumEntrySize > Remaining(source))
                throw new ProtocolReadException(what + " claims " + count + " entries, more than the " +
                                                Remaining(source) + " remaining bytes hold", offset);
        }

        static int ReadShortCount(BinaryReader source, int minimumEntrySize, string what)
        {
            long offset = Offset(source);
            Need(source, 2, what, "count");
            int count = ByteOrder.Reverse(source.ReadInt16());
            CheckCount(source, count, minimumEntrySize, what, offset);
            return count;
        }

        static int ReadIntCount(BinaryReader source, int minimumEntrySize, string what)
        {
            long offset = Offset(source);
            Need(source, 4, what, "length");
            int count = ByteOrder.Reverse(source.ReadInt32());
            CheckCount(source, count, minimumEntrySize, what, offset);
            return count;
        }

        static void ReadInto(BinaryReader source, byte[] buffer, int count)
        {
            for (int done = 0; done < count;)
            {
                int read = source.Read(buffer, done, count - done);
                if (read <= 0)
                    throw new ProtocolReadException("The data ends early", Offset(source));
                done += read;
            }
        }

        static NestingLevel EnterReadContainer(BinaryReader source)
        {
            if (readDepth >= MaxNestingDepth)
                throw new ProtocolReadException("Containers nest deeper than " + MaxNestingDepth +
                                                " levels", Offset(source));
            ++readDepth;
            return new NestingLevel(true);
        }

        public static object deserialize(BinaryReader source, byte code)
        {
            switch (code)
            {
                case WireCode.None:
                case WireCode.Null:
                    return null;
                case WireCode.Byte:
                    return deserializeByte(source);
                case WireCode.Boolean:
                    return deserializeBoolean(source);
                case WireCode.Short:
                    return deserializeShort(source);
                case WireCode.Integer:
                    return deserializeInteger(source);
                case WireCode.Long:
                    return deserializeLong(source);
                case WireCode.Float:
                    return deserializeFloat(source);
                case WireCode.Double:
                    return deserializeDouble(source);
                case WireCode.String:
                    return deserializeString(source);
                case WireCode.StringArray:
                    return deserializeStringArray(source);
                case WireCode.ByteArray:
                    return deserializeByteArray(source);
                case WireCode.IntArray:
                    return deserializeIntArray(source);
                case WireCode.Hashtable:
                    return deserializeHashTable(source);
                case WireCode.Dictionary:
                    return DeserializeDictionary(source);
                case WireCode.Vector:
                    return deserializeVector(source);
                case WireCode.ObjectArray:
                    return DeserializeObjectArray(source);
                case WireCode.Array:
                    return deserializeArray(source);
                case WireCode.Custom:
                    Need(source, 1, "A custom code");
                    return DeserializeCustom(source, source.ReadByte());
                case WireCode.EventData:
                    return DeserializeEventData(source);
                case WireCode.OperationRequest:
                    return DeserializeOperationRequest(source);
                case WireCode.OperationResponse:
                    return DeserializeOperationResponse(source);
                default:
                    throw UnknownCode(code, Offset(source) - 1);
            }
        }

        public static byte deserializeByte(BinaryReader source)
        {
            Need(source, 1, "A byte");
            return source.ReadByte();
        }

        public static bool deserializeBoolean(BinaryReader source)
        {
            Need(source, 1, "A boolean");
            return source.ReadByte() != 0;
        }

        public static short deserializeShort(BinaryReader source)
        {
            Need(source, 2, "A 16-bit integer");
            return ByteOrder.Reverse(source.ReadInt16());
        }

        public static int deserializeInteger(BinaryReader source)
        {
            Need(source, 4, "A 32-bit integer");
            return ByteOrder.Reverse(source.ReadInt32());
        }

        public static long deserializeLong(BinaryReader source)
        {
            Need(source, 8, "A 64-bit integer");
            return ByteOrder.Reverse(source.ReadInt64());
        }

        public static float deserializeFloat(BinaryReader source)
        {
            Need(source, 4, "A 32-bit float");
            return ByteOrder.Int32BitsToSingle(ByteOrder.Reverse(source.ReadInt32()));
        }

        public static double deserializeDouble(BinaryReader source)
        {
            Need(source, 8, "A 64-bit float");
            return BitConverter.Int64BitsToDouble(ByteOrder.Reverse(source.ReadInt64()));
        }

        public static string deserializeString(BinaryReader source)
        {
            long offset = Offset(source);
            Need(source, 2, "A string's length");
            int length = ByteOrder.Reverse(source.ReadInt16());
            if (length < 0)
                throw new ProtocolReadException("A string has the negative length " + length, offset);
            if (length == 0)
                return "";
            Need(source, length, "A string");
            if (readScratch == null || readScratch.Length < length)
                readScratch = new byte[Math.Max(length, 256)];
            ReadInto(source, readScratch, length);
            return utf8.GetString(readScratch, 0, length);
        }

        public static string[] deserializeStringArray(BinaryReader source)
        {
            int count = ReadShortCount(source, WireCode.MinimumPayloadSize(WireCode.String),
                                       "A string array");
            var strings = new string[count];
            for (int i = 0; i < count; ++i)
                strings[i] = deserializeString(source);
            return strings;
        }

        public static byte[] deserializeByteArray(BinaryReader source)
        {
            int length = ReadIntCount(source, 1, "A byte array");
            var bytes = new byte[length];
            ReadInto(source, bytes, length);
            return bytes;
        }

        public static int[] deserializeIntArray(BinaryReader source)
        {
            int count = ReadIntCount(source, 4, "An integer array");
            var integers = new int[count];
            for (int i = 0; i < count; ++i)
                integers[i] = ByteOrder.Reverse(source.ReadInt32());
            return integers;
        }

        public static Hashtable deserializeHashTable(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                int count = ReadShortCount(source, 2, "A hashtable");
                var table = new Hashtable(count);
                for (int i = 0; i < count; ++i)
                {
                    long keyOffset = Offset(source);
                    object key = deserialize(source, ReadCode(source));
                    object value = deserialize(source, ReadCode(source));
                    CheckNewKey(table, key, "A hashtable", keyOffset);
                    table.Add(key, value);
                }
                return table;
            }
        }

        static void CheckNewKey(IDictionary table, object key, string what, long offset)
        {
            if (key == null)
                throw new ProtocolReadException(what + " has a null key", offset);
            if (table.Contains(key))
                throw new ProtocolReadException(what + " has a key of " + key.GetType().FullName + " twice",
                                                offset);
        }

        // A dictionary of the header's key and value kinds; a kind code of 0 or null means its
        // entries carry their own codes.
        public static IDictionary DeserializeDictionary(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                long offset = Offset(source);
                Need(source, 2, "A dictionary's kind codes");
                byte keyCode = source.ReadByte();
                Type keyType = TypeOfCode(keyCode, offset);
                byte valueCode = source.ReadByte();
                Type valueType = TypeOfCode(valueCode, offset + 1);
                int count = ReadShortCount(source,
                                           WireCode.MinimumPayloadSize(keyCode) +
                                               WireCode.MinimumPayloadSize(valueCode),
                                           "A dictionary");
                IDictionary dictionary = NewDictionary(keyType, valueType);
                for (int i = 0; i < count; ++i)
                {
                    long keyOffset = Offset(source);
                    object key = ReadEntryPart(source, keyCode);
                    CheckNewKey(dictionary, key, "A dictionary", keyOffset);
                    dictionary.Add(key, ReadEntryPart(source, valueCode));
                }
                return dictionary;
            }
        }

        // The kinds a dictionary header names (TypeOfCode's types) and a maker for each pair of
        // them, made by reflection on its first use rather than for every dictionary read. Threads
        // that race to make one store equal makers.
        static readonly Type[] dictionaryKinds =
        {
            typeof(object), typeof(bool), typeof(byte), typeof(short), typeof(int), typeof(long),
            typeof(float), typeof(double), typeof(string), typeof(byte[]), typeof(string[]),
            typeof(int[]), typeof(object[]), typeof(Array), typeof(Hashtable), typeof(IDictionary),
            typeof(EventData), typeof(OperationRequest), typeof(OperationResponse),
        };
        static readonly Func<IDictionary>[] dictionaryMakers =
            new Func<IDictionary>[dictionaryKinds.Length * dictionaryKinds.Length];

        static IDictionary NewDictionary(Type keyType, Type valueType)
        {
            int index = Array.IndexOf(dictionaryKinds, keyType) * dictionaryKinds.Length +
                        Array.IndexOf(dictionaryKinds, valueType);
            Func<IDictionary> make = dictionaryMakers[index];
            if (make == null)
            {
                MethodInfo maker = typeof(Protocol).GetMethod("MakeDictionary", BindingFlags.NonPublic | BindingFlags.Static);
                make = (Func<IDictionary>)Delegate.CreateDelegate(
                    typeof(Func<IDictionary>), maker.MakeGenericMethod(keyType, valueType));
                dictionaryMakers[index] = make;
            }
            return make();
        }

        static IDictionary MakeDictionary<TKey, TValue>()
        {
            return new Dictionary<TKey, TValue>();
        }

        static bool CarriesOwnCodes(byte kindCode)
        {
            return kindCode == WireCode.None || kindCode == WireCode.Null;
        }

        static object ReadEntryPart(BinaryReader source, byte kindCode)
        {
            return deserialize(source, CarriesOwnCodes(kindCode) ? ReadCode(source) : kindCode);
        }

        // A list of the element code's kind; an empty vector has no code and is a list of any.
        public static IList deserializeVector(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                long offset = Offset(source);
                int count = ReadShortCount(source, 1, "A vector");
                if (count == 0)
                    return new List<object>();
                long codeOffset = Offset(source);
                byte code = ReadCode(source);
                if (CarriesOwnCodes(code))
                    throw new ProtocolReadException("A vector of " + count + " elements has no element kind",
                                                    codeOffset);
                IList vector = NewList(code, count, codeOffset);
                CheckCount(source, count, WireCode.MinimumPayloadSize(code), "A vector", offset);
                for (int i = 0; i < count; ++i)
                    vector.Add(deserialize(source, code));
                return vector;
            }
        }

        static IList NewList(byte code, int capacity, long codeOffset)
        {
            switch (code)
            {
                case WireCode.Boolean:
                    return new List<bool>(capacity);
                case WireCode.Byte:
                    return new List<byte>(capacity);
                case WireCode.Short:
                    return new List<short>(capacity);
                case WireCode.Integer:
                    return new List<int>(capacity);
                case WireCode.Long:
                    return new List<long>(capacity);
                case WireCode.Float:
                    return new List<float>(capacity);
                case WireCode.Double:
                    return new List<double>(capacity);
                case WireCode.String:
                    return new List<string>(capacity);
                case WireCode.StringArray:
                    return new List<string[]>(capacity);
                case WireCode.ByteArray:
                    return new List<byte[]>(capacity);
                case WireCode.IntArray:
                    return new List<int[]>(capacity);
                case WireCode.Hashtable:
                    return new List<Hashtable>(capacity);
                case WireCode.Dictionary:
                    return new List<IDictionary>(capacity);
                case WireCode.Vector:
                    return new List<IList>(capacity);
                case WireCode.ObjectArray:
                    return new List<object[]>(capacity);
                case WireCode.Array:
                    return new List<Array>(capacity);
                case WireCode.EventData:
                    return new List<EventData>(capacity);
                case WireCode.OperationRequest:
                    return new List<OperationRequest>(capacity);
                case WireCode.OperationResponse:
                    return new List<OperationResponse>(capacity);
                case WireCode.Custom:
                    return new List<object>(capacity);
                default:
                    throw UnknownCode(code, codeOffset);
            }
        }

        public static object[] DeserializeObjectArray(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                int count = ReadShortCount(source, 1, "An object array");
                var elements = new object[count];
                for (int i = 0; i < count; ++i)
                    elements[i] = deserialize(source, ReadCode(source));
                return elements;
            }
        }

        // Elements of one kind as bare payloads: nested typed arrays give an array of arrays, a
        // custom element code an array of the registered type.
        public static Array deserializeArray(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                long offset = Offset(source);
                Need(source, 3, "A typed array's count and element code");
                int count = ByteOrder.Reverse(source.ReadInt16());
                long codeOffset = Offset(source);
                byte code = source.ReadByte();
                if (code == WireCode.Custom)
                    return ReadCustomElements(source, count, offset);
                if (CarriesOwnCodes(code) && count > 0)
                    throw new ProtocolReadException("A typed array of " + count + " elements has no element kind",
                                                    codeOffset);
                TypeOfCode(code, codeOffset);
                CheckCount(source, count, WireCode.MinimumPayloadSize(code), "A typed array", offset);
                Array elements = createArrayByType(code, count);
                ReadElements(source, elements, code);
                return elements;
            }
        }

        // An empty array of the kind of a code; for nested typed arrays, an array of arrays.
        public static Array createArrayByType(byte code, int length)
        {
            switch (code)
            {
                case WireCode.Boolean:
                    return new bool[length];
                case WireCode.Byte:
                    return new byte[length];
                case WireCode.Short:
                    return new short[length];
                case WireCode.Integer:
                    return new int[length];
                case WireCode.Long:
                    return new long[length];
                case WireCode.Float:
                    return new float[length];
                case WireCode.Double:
                    return new double[length];
                case WireCode.String:
                    return new string[length];
                case WireCode.ByteArray:
                    return new byte[length][];
                case WireCode.StringArray:
                    return new string[length][];
                case WireCode.IntArray:
                    return new int[length][];
                case WireCode.ObjectArray:
                    return new object[length][];
                case WireCode.Array:
                    return new Array[length];
                case WireCode.Hashtable:
                    return new Hashtable[length];
                case WireCode.Dictionary:
                    return new IDictionary[length];
                case WireCode.EventData:
                    return new EventData[length];
                case WireCode.OperationRequest:
                    return new OperationRequest[length];
                case WireCode.OperationResponse:
                    return new OperationResponse[length];
                default:
                    return Array.CreateInstance(TypeOfCode(code, -1), length);
            }
        }

        static void ReadElements(BinaryReader source, Array elements, byte code)
        {
            switch (code)
            {
                case WireCode.Byte:
                    ReadInto(source, (byte[])elements, elements.Length);
                    return;
                case WireCode.Integer:
                    var integers = (int[])elements;
                    for (int i = 0; i < integers.Length; ++i)
                        integers[i] = ByteOrder.Reverse(source.ReadInt32());
                    return;
                case WireCode.Float:
                    var floats = (float[])elements;
                    for (int i = 0; i < floats.Length; ++i)
                        floats[i] = ByteOrder.Int32BitsToSingle(ByteOrder.Reverse(source.ReadInt32()));
                    return;
                default:
                    for (int i = 0; i < elements.Length; ++i)
                        elements.SetValue(deserialize(source, code), i);
                    return;
            }
        }

        static Array ReadCustomElements(BinaryReader source, int count, long offset)
        {
            long codeOffset = Offset(source);
            byte customCode = deserializeByte(source);
            CustomType customType = FindCustomType(customCode);
            if (customType == null)
                throw new ProtocolReadException("A typed array has the unregistered custom code " +
                                                customCode, codeOffset);
            CheckCount(source, count, 2, "A typed array", offset);
            Array elements = Array.CreateInstance(customType.Type, count);
            for (int i = 0; i < count; ++i)
            {
                long elementOffset = Offset(source);
                object element = ReadCustomValue(source, customType);
                if (element == null ? customType.Type.IsValueType : !customType.Type.IsInstanceOfType(element))
                    throw new ProtocolReadException("The deserialize callback of custom code " + customCode +
                                                    " made no " + customType.Type.FullName,
                                                    elementOffset);
                elements.SetValue(element, i);
            }
            return elements;
        }

        static byte[] ReadCustomPayload(BinaryReader source)
        {
            long offset = Offset(source);
            Need(source, 2, "A custom payload's length");
            int length = ByteOrder.Reverse(source.ReadInt16());
            if (length < 0)
                throw new ProtocolReadException("A custom payload has the negative length " + length, offset);
            Need(source, length, "A custom payload");
            var payload = new byte[length];
            ReadInto(source, payload, length);
            return payload;
        }

        // The callback is the application's; whatever it throws on hostile bytes leaves as a read
        // error. It counts as a nesting level, since it may read values of its own.
        static object ReadCustomValue(BinaryReader source, CustomType customType)
        {
            long offset = Offset(source);
            byte[] payload = ReadCustomPayload(source);
            using (EnterReadContainer(source))
            {
                try
                {
                    return customType.DeserializeFunction(payload);
                }
                catch (ProtocolReadException)
                {
                    throw;
                }
                catch (Exception exception)
                {
                    throw new ProtocolReadException("The deserialize callback of custom code " +
                                                        customType.Code + " failed: " + exception.Message,
                                                    offset, exception);
                }
            }
        }

        // A custom value after its custom code; an unregistered code reads as null, its payload
        // consumed.
        public static object DeserializeCustom(BinaryReader source, byte customCode)
        {
            CustomType customType = FindCustomType(customCode);
            if (customType == null)
            {
                ReadCustomPayload(source);
                return null;
            }
            return ReadCustomValue(source, customType);
        }

        // A later entry of the same key replaces the earlier one.
        public static Dictionary<byte, object> DeserializeParameterTable(BinaryReader source)
        {
            int count = ReadShortCount(source, 2, "A parameter table");
            var parameters = new Dictionary<byte, object>(Math.Min(count, byte.MaxValue + 1));
            for (int i = 0; i < count; ++i)
            {
                byte key = deserializeByte(source);
                parameters[key] = deserialize(source, ReadCode(source));
            }
            return parameters;
        }

        public static OperationRequest DeserializeOperationRequest(BinaryReader source)
        {
            byte operationCode;
            Dictionary<byte, object> parameters = ReadCodeAndParameters(source, out operationCode);
            return new OperationRequest {OperationCode = operationCode, Parameters = parameters};
        }

        // The code byte and the parameter table of a request or an event.
        static Dictionary<byte, object> ReadCodeAndParameters(BinaryReader source, out byte code)
        {
            using (EnterReadContainer(source))
            {
                code = deserializeByte(source);
                return DeserializeParameterTable(source);
            }
        }

        public static OperationResponse DeserializeOperationResponse(BinaryReader source)
        {
            using (EnterReadContainer(source))
            {
                byte operationCode = deserializeByte(source);
                short returnCode = deserializeShort(source);
                long messageOffset = Offset(source);
                object debugMessage = deserialize(source, ReadCode(source));
                if (debugMessage != null && !(debugMessage is string))
                    throw new ProtocolReadException("An operation response's debug message is a " +
                                                    debugMessage.GetType().FullName + ", not a string",
                                                    messageOffset);
                return new OperationResponse
                {
                    OperationCode = operationCode,
                    ReturnCode = returnCode,
                    DebugMessage = (string)debugMessage,
                    Parameters = DeserializeParameterTable(source),
                };
            }
        }

        public static EventData DeserializeEventData(BinaryReader source)
        {
            byte code;
            Dictionary<byte, object> parameters = ReadCodeAndParameters(source, out code);
            return new EventData {Code = code, Parameters = parameters};
        }
    }
}
