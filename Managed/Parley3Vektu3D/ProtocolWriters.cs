using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace Brindle.Client.Parley
{
    // The writers. Each takes the sink, the value and whether to write the type code first. The
    // full kind set serves top-level values, parameters, dictionary entries and array elements;
    // the basic set serves a vector's elements and the tables nested inside one.
    public static partial class Protocol
    {
        static readonly UTF8Encoding utf8 = new UTF8Encoding(false, false);

        [ThreadStatic] static byte[] writeScratch;

        public static void serialize(BinaryWriter sink, object value, bool setType)
        {
            serialize(sink, value, setType, true);
        }

        public static void serialize(BinaryWriter sink, object value, bool setType, bool fullKindSet)
        {
            WriteValue(sink, value, CodeOfValue(value, fullKindSet), setType, fullKindSet);
        }

        // The code a value is written with in the kind set; refuses a value of no known kind.
        static byte CodeOfValue(object value, bool fullKindSet)
        {
            if (value == null)
            {
                if (!fullKindSet)
                    throw new ArgumentException("A vector cannot hold null.");
                return WireCode.Null;
            }
            if (value is bool)
                return WireCode.Boolean;
            if (value is byte)
                return WireCode.Byte;
            if (value is short)
                return WireCode.Short;
            if (value is int)
                return WireCode.Integer;
            if (value is long)
                return WireCode.Long;
            if (value is string)
                return WireCode.String;
            if (value is Hashtable)
                return WireCode.Hashtable;
            if (value is IDictionary)
                return WireCode.Dictionary;
            if (value is EventData)
                return WireCode.EventData;
            if (value is OperationRequest)
                return WireCode.OperationRequest;
            if (value is OperationResponse)
                return WireCode.OperationResponse;
            if (value is byte[])
                return WireCode.ByteArray;
            return fullKindSet ? FullKindSetCode(value) : BasicKindSetCode(value);
        }

        static byte FullKindSetCode(object value)
        {
            Array array = value as Array;
            if (array != null && IsSimpleArray(array))
                return array.GetType().GetElementType() == typeof(object) ? WireCode.ObjectArray
                                                                          : WireCode.Array;
            if (value is float)
                return WireCode.Float;
            if (value is double)
                return WireCode.Double;
            if (FindCustomType(value.GetType()) != null)
                return WireCode.Custom;
            throw NotSerializable(value);
        }

        static byte BasicKindSetCode(object value)
        {
            if (value is string[])
                return WireCode.StringArray;
            if (value is int[])
                return WireCode.IntArray;
            if (value is IList && !(value is Array))
                return WireCode.Vector;
            throw NotSerializable(value);
        }

        // A one-dimensional array indexed from 0: what the 16-bit count and the elements describe.
        static bool IsSimpleArray(Array array)
        {
            return array.Rank == 1 && array.GetLowerBound(0) == 0;
        }

        static ArgumentException NotSerializable(object value)
        {
            return new ArgumentException("A value of type " + value.GetType().FullName +
                                         " cannot be serialized.");
        }

        static void WriteValue(BinaryWriter sink, object value, byte code, bool setType,
                               bool fullKindSet)
        {
            // A custom value always begins with its code.
            if (code == WireCode.Custom)
            {
                SerializeCustom(sink, value);
                return;
            }
            if (setType)
                sink.Write(code);
            WritePayload(sink, value, code, fullKindSet);
        }

        static void WritePayload(BinaryWriter sink, object value, byte code, bool fullKindSet)
        {
            switch (code)
            {
                case WireCode.Null:
                    return;
                case WireCode.Boolean:
                    serializeBoolean(sink, (bool)value, false);
                    return;
                case WireCode.Byte:
                    serializeByte(sink, (byte)value, false);
                    return;
                case WireCode.Short:
                    serializeShort(sink, (short)value, false);
                    return;
                case WireCode.Integer:
                    serializeInteger(sink, (int)value, false);
                    return;
                case WireCode.Long:
                    serializeLong(sink, (long)value, false);
                    return;
                case WireCode.Float:
                    serializeFloat(sink, (float)value, false);
                    return;
                case WireCode.Double:
                    serializeDouble(sink, (double)value, false);
                    return;
                case WireCode.String:
                    serializeString(sink, (string)value, false);
                    return;
                case WireCode.StringArray:
                    serializeStringArray(sink, (string[])value, false);
                    return;
                case WireCode.ByteArray:
                    serializeByteArray(sink, (byte[])value, false);
                    return;
                case WireCode.IntArray:
                    serializeIntArray(sink, (int[])value, false);
                    return;
                case WireCode.Hashtable:
                    serializeHashTable(sink, (Hashtable)value, false, fullKindSet);
                    return;
                case WireCode.Dictionary:
                    SerializeDictionary(sink, (IDictionary)value, false);
                    return;
                case WireCode.Vector:
                    serializeVector(sink, (IList)value, false);
                    return;
                case WireCode.ObjectArray:
                    SerializeObjectArray(sink, (object[])value, false);
                    return;
                case WireCode.Array:
                    serializeArray(sink, (Array)value, false);
                    return;
                case WireCode.EventData:
                    SerializeEventData(sink, (EventData)value, false);
                    return;
                case WireCode.OperationRequest:
                    SerializeOperationRequest(sink, (OperationRequest)value, false);
                    return;
                case WireCode.OperationResponse:
                    SerializeOperationResponse(sink, (OperationResponse)value, false);
                    return;
            }
        }

        // An element of a typed container, written as a bare payload of the container's kind: it
        // must be written with exactly that code, or a reader would take its payload for
        // another's (a byte array among arrays, a hashtable among dictionaries, an object array
        // among typed arrays).
        static void WriteBare(BinaryWriter sink, object value, byte kindCode)
        {
            if (value == null)
                throw new ArgumentException("A typed container of kind " + WireCode.Describe(kindCode) +
                                            " cannot hold null.");
            byte code = CodeOfValue(value, true);
            if (code != kindCode)
                throw new ArgumentException("A typed container of kind " + WireCode.Describe(kindCode) +
                                            " cannot hold a value written as " +
                                            WireCode.Describe(code) + " (" +
                                            value.GetType().FullName + ").");
            WritePayload(sink, value, code, true);
        }

        static void WriteCount(BinaryWriter sink, int count, string what)
        {
            if (count > WireCode.MaxShortCount)
                throw new ArgumentException(what + " of " + count + " entries exceeds the " +
                                            WireCode.MaxShortCount + " that its count can hold.");
            sink.Write(ByteOrder.Reverse((short)count));
        }

        static NestingLevel EnterWrittenContainer()
        {
            if (writeDepth >= MaxNestingDepth)
                throw new ArgumentException("Containers nest deeper than " + MaxNestingDepth +
                                            " levels (or hold themselves).");
            ++writeDepth;
            return new NestingLevel(false);
        }

        static void WriteCode(BinaryWriter sink, byte code, bool setType)
        {
            if (setType)
                sink.Write(code);
        }

        public static void serializeByte(BinaryWriter sink, byte value, bool setType)
        {
            WriteCode(sink, WireCode.Byte, setType);
            sink.Write(value);
        }

        public static void serializeBoolean(BinaryWriter sink, bool value, bool setType)
        {
            WriteCode(sink, WireCode.Boolean, setType);
            sink.Write(value ? (byte)1 : (byte)0);
        }

        public static void serializeShort(BinaryWriter sink, short value, bool setType)
        {
            WriteCode(sink, WireCode.Short, setType);
            sink.Write(ByteOrder.Reverse(value));
        }

        public static void serializeInteger(BinaryWriter sink, int value, bool setType)
        {
            WriteCode(sink, WireCode.Integer, setType);
            sink.Write(ByteOrder.Reverse(value));
        }

        public static void serializeLong(BinaryWriter sink, long value, bool setType)
        {
            WriteCode(sink, WireCode.Long, setType);
            sink.Write(ByteOrder.Reverse(value));
        }

        public static void serializeFloat(BinaryWriter sink, float value, bool setType)
        {
            WriteCode(sink, WireCode.Float, setType);
            sink.Write(ByteOrder.Reverse(ByteOrder.SingleToInt32Bits(value)));
        }

        public static void serializeDouble(BinaryWriter sink, double value, bool setType)
        {
            WriteCode(sink, WireCode.Double, setType);
            sink.Write(ByteOrder.Reverse(BitConverter.DoubleToInt64Bits(value)));
        }

        public static void serializeString(BinaryWriter sink, string value, bool setType)
        {
            if (value == null)
                throw new ArgumentException("A null string cannot be written without its type code.");
            WriteCode(sink, WireCode.String, setType);
            int length = utf8.GetByteCount(value);
            if (length > WireCode.MaxShortCount)
                throw new ArgumentException("A string of " + length + " UTF-8 bytes exceeds the " +
                                            WireCode.MaxShortCount + " that its length can hold.");
            sink.Write(ByteOrder.Reverse((short)length));
            if (length == 0)
                return;
            if (writeScratch == null || writeScratch.Length < length)
                writeScratch = new byte[Math.Max(length, 256)];
            utf8.GetBytes(value, 0, value.Length, writeScratch, 0);
            sink.Write(writeScratch, 0, length);
        }

        public static void serializeStringArray(BinaryWriter sink, string[] value, bool setType)
        {
            WriteCode(sink, WireCode.StringArray, setType);
            WriteCount(sink, value.Length, "A string array");
            foreach (string element in value)
                serializeString(sink, element, false);
        }

        public static void serializeByteArray(BinaryWriter sink, byte[] value, bool setType)
        {
            WriteCode(sink, WireCode.ByteArray, setType);
            sink.Write(ByteOrder.Reverse(value.Length));
            sink.Write(value);
        }

        public static void serializeIntArray(BinaryWriter sink, int[] value, bool setType)
        {
            WriteCode(sink, WireCode.IntArray, setType);
            sink.Write(ByteOrder.Reverse(value.Length));
            foreach (int element in value)
                sink.Write(ByteOrder.Reverse(element));
        }

        public static void serializeHashTable(BinaryWriter sink, Hashtable value, bool setType,
                                              bool fullKindSet)
        {
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.Hashtable, setType);
                WriteCount(sink, value.Count, "A hashtable");
                foreach (DictionaryEntry entry in value)
                {
                    serialize(sink, entry.Key, true, fullKindSet);
                    serialize(sink, entry.Value, true, fullKindSet);
                }
            }
        }

        // A dictionary other than a hashtable, with the kind codes of its declared key and value
        // types. A kind without a code (any, or a custom type) is written as 0 with every entry
        // carrying its own code, which is what a reader expects of a 0.
        public static void SerializeDictionary(BinaryWriter sink, IDictionary value, bool setType)
        {
            Type keyType, valueType;
            DeclaredKinds(value.GetType(), out keyType, out valueType);
            byte keyCode = keyType == typeof(object) ? WireCode.None : GetCodeOfType(keyType);
            byte valueCode = valueType == typeof(object) ? WireCode.None : GetCodeOfType(valueType);
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.Dictionary, setType);
                sink.Write(keyCode);
                sink.Write(valueCode);
                WriteCount(sink, value.Count, "A dictionary");
                foreach (DictionaryEntry entry in value)
                {
                    WriteEntryPart(sink, entry.Key, keyCode);
                    WriteEntryPart(sink, entry.Value, valueCode);
                }
            }
        }

        static void WriteEntryPart(BinaryWriter sink, object value, byte kindCode)
        {
            if (kindCode == WireCode.None)
                serialize(sink, value, true, true);
            else
                WriteBare(sink, value, kindCode);
        }

        // The key and value types of a generic dictionary; any for a dictionary that declares none.
        static void DeclaredKinds(Type dictionaryType, out Type keyType, out Type valueType)
        {
            foreach (Type face in dictionaryType.GetInterfaces())
            {
                if (face.IsGenericType && face.GetGenericTypeDefinition() == typeof(IDictionary<,>))
                {
                    Type[] arguments = face.GetGenericArguments();
                    keyType = arguments[0];
                    valueType = arguments[1];
                    return;
                }
            }
            keyType = typeof(object);
            valueType = typeof(object);
        }

        // Elements share one kind: only the first carries the code. Elements come from the basic
        // kind set.
        public static void serializeVector(BinaryWriter sink, IList value, bool setType)
        {
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.Vector, setType);
                WriteCount(sink, value.Count, "A vector");
                if (value.Count == 0)
                    return;
                byte code = CodeOfValue(value[0], false);
                sink.Write(code);
                foreach (object element in value)
                {
                    byte elementCode = CodeOfValue(element, false);
                    if (elementCode != code)
                        throw new ArgumentException("A vector's elements share one kind: " +
                                                    WireCode.Describe(code) + " and " +
                                                    WireCode.Describe(elementCode) + " differ.");
                    WritePayload(sink, element, code, false);
                }
            }
        }

        public static void SerializeObjectArray(BinaryWriter sink, object[] value, bool setType)
        {
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.ObjectArray, setType);
                WriteCount(sink, value.Length, "An object array");
                foreach (object element in value)
                    serialize(sink, element, true, true);
            }
        }

        // Elements of one declared kind, each a bare payload of it, or of a registered custom type.
        public static void serializeArray(BinaryWriter sink, Array value, bool setType)
        {
            if (!IsSimpleArray(value))
                throw NotSerializable(value);
            Type elementType = value.GetType().GetElementType();
            byte elementCode = GetCodeOfType(elementType);
            CustomType customType = elementCode == WireCode.None ? FindCustomType(elementType) : null;
            if (elementCode == WireCode.None && customType == null)
                throw new ArgumentException("An array of " + elementType.FullName +
                                            " cannot be serialized: its element type has no code.");
            if (elementType.IsArray && elementType.GetElementType() == typeof(object))
                throw new ArgumentException(
                    "An array of object arrays cannot be serialized: a reader takes its elements " +
                    "for typed arrays.");
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.Array, setType);
                WriteCount(sink, value.Length, "A typed array");
                if (customType != null)
                    WriteCustomElements(sink, value, customType);
                else
                    WriteElements(sink, value, elementCode);
            }
        }

        static void WriteElements(BinaryWriter sink, Array value, byte elementCode)
        {
            sink.Write(elementCode);
            switch (elementCode)
            {
                case WireCode.Integer:
                    foreach (int element in (int[])value)
                        sink.Write(ByteOrder.Reverse(element));
                    return;
                case WireCode.Float:
                    foreach (float element in (float[])value)
                        sink.Write(ByteOrder.Reverse(ByteOrder.SingleToInt32Bits(element)));
                    return;
                case WireCode.Byte:
                    sink.Write((byte[])value);
                    return;
                default:
                    foreach (object element in value)
                        WriteBare(sink, element, elementCode);
                    return;
            }
        }

        static void WriteCustomElements(BinaryWriter sink, Array value, CustomType customType)
        {
            sink.Write(WireCode.Custom);
            sink.Write(customType.Code);
            foreach (object element in value)
            {
                if (element == null)
                    throw new ArgumentException("A typed array of " + customType.Type.FullName +
                                                " cannot hold null.");
                WriteCustomPayload(sink, CustomPayload(customType, element));
            }
        }

        // The payload the type's callback makes of the value, refused when its length does not
        // fit its 16-bit field. The callback counts as a nesting level, since it may write values
        // of its own.
        static byte[] CustomPayload(CustomType customType, object value)
        {
            byte[] payload;
            using (EnterWrittenContainer())
            {
                payload = customType.SerializeFunction(value);
            }
            if (payload == null)
                throw new ArgumentException("The serialize callback of " + customType.Type.FullName +
                                            " returned no bytes.");
            if (payload.Length > WireCode.MaxShortCount)
                throw new ArgumentException("A custom payload of " + payload.Length +
                                            " bytes exceeds the " + WireCode.MaxShortCount +
                                            " that its length can hold.");
            return payload;
        }

        static void WriteCustomPayload(BinaryWriter sink, byte[] payload)
        {
            sink.Write(ByteOrder.Reverse((short)payload.Length));
            sink.Write(payload);
        }

        // Writes the custom code and payload of a registered type's value, always behind the
        // custom type code, and tells whether the type is registered (nothing is written if not).
        public static bool SerializeCustom(BinaryWriter sink, object value)
        {
            CustomType customType = FindCustomType(value.GetType());
            if (customType == null)
                return false;
            byte[] payload = CustomPayload(customType, value);
            sink.Write(WireCode.Custom);
            sink.Write(customType.Code);
            WriteCustomPayload(sink, payload);
            return true;
        }

        static void WriteParameterTable(BinaryWriter sink, Dictionary<byte, object> parameters)
        {
            if (parameters == null)
            {
                sink.Write((short)0);
                return;
            }
            sink.Write(ByteOrder.Reverse((short)parameters.Count));
            foreach (KeyValuePair<byte, object> parameter in parameters)
            {
                sink.Write(parameter.Key);
                serialize(sink, parameter.Value, true, true);
            }
        }

        public static void SerializeOperationRequest(BinaryWriter sink, OperationRequest value,
                                                     bool setType)
        {
            WriteCodeAndParameters(sink, WireCode.OperationRequest, setType, value.OperationCode,
                                   value.Parameters);
        }

        // A record of a code byte and a parameter table: a request or an event.
        static void WriteCodeAndParameters(BinaryWriter sink, byte recordCode, bool setType, byte code,
                                           Dictionary<byte, object> parameters)
        {
            using (EnterWrittenContainer())
            {
                WriteCode(sink, recordCode, setType);
                sink.Write(code);
                WriteParameterTable(sink, parameters);
            }
        }

        // The debug message goes as a typed value: null when missing or empty.
        public static void SerializeOperationResponse(BinaryWriter sink, OperationResponse value,
                                                      bool setType)
        {
            using (EnterWrittenContainer())
            {
                WriteCode(sink, WireCode.OperationResponse, setType);
                sink.Write(value.OperationCode);
                sink.Write(ByteOrder.Reverse(value.ReturnCode));
                if (string.IsNullOrEmpty(value.DebugMessage))
                    sink.Write(WireCode.Null);
                else
                    serializeString(sink, value.DebugMessage, true);
                WriteParameterTable(sink, value.Parameters);
            }
        }

        public static void SerializeEventData(BinaryWriter sink, EventData value, bool setType)
        {
            WriteCodeAndParameters(sink, WireCode.EventData, setType, value.Code, value.Parameters);
        }
    }
}
