using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;

namespace Brindle.Client.Parley
{
    // The realtime protocol's typed binary encoding: every value is a one-byte type code and a
    // payload the code fixes, numbers big-endian, containers nested at most MaxNestingDepth
    // deep. Writers refuse what the encoding cannot carry faithfully (ArgumentException); readers
    // treat their bytes as hostile and raise only ProtocolReadException. Neither keeps state
    // between calls but the custom type registries and each thread's own request writer, so any
    // thread may use them.
    public static partial class Protocol
    {
        // Containers (tables, arrays, vectors and the message records) nest at most this deep,
        // when written and when read.
        internal const int MaxNestingDepth = 32;

        // How deep the calling thread is inside containers being written and being read.
        [ThreadStatic] static int writeDepth;
        [ThreadStatic] static int readDepth;

        // The calling thread's writer of requests, so that a request costs only its own array. It
        // is out of the slot while in use, so a custom type's serializer that writes a request
        // gets a writer of its own, and a writer grown past the kept capacity is let go.
        [ThreadStatic] static BinaryWriter requestWriter;
        const int KeptRequestCapacity = 64 * 1024;
        static readonly byte[] NoPrefix = new byte[0];

        // One level of nesting, left when disposed: a struct, so that entering a container in a
        // using block allocates nothing.
        struct NestingLevel : IDisposable
        {
            readonly bool reading;

            public NestingLevel(bool reading)
            {
                this.reading = reading;
            }

            public void Dispose()
            {
                if (reading)
                    --readDepth;
                else
                    --writeDepth;
            }
        }

        // Registered application types, by type and by code. Registration replaces the tables
        // whole, so a reader on another thread always sees a consistent pair.
        static readonly object registrationLock = new object();
        static Dictionary<Type, CustomType> customTypesByType = new Dictionary<Type, CustomType>();
        static Dictionary<byte, CustomType> customTypesByCode = new Dictionary<byte, CustomType>();

        public static byte[] Serialize(object value)
        {
            var stream = new MemoryStream();
            var sink = new BinaryWriter(stream);
            serialize(sink, value, true, true);
            sink.Flush();
            return stream.ToArray();
        }

        // The value at the start of the bytes; what follows it is ignored.
        public static object Deserialize(byte[] bytes)
        {
            if (bytes == null)
                throw new ArgumentNullException("bytes");
            var source = new BinaryReader(new MemoryStream(bytes, false));
            return deserialize(source, ReadCode(source));
        }

        // The bare payload of an operation request: the code and the parameter table.
        public static byte[] SerializeOperationRequest(Dictionary<byte, object> parameters,
                                                       byte operationCode)
        {
            return SerializeOperationRequestAfter(NoPrefix, parameters, operationCode);
        }

        // The prefix's bytes, then the payload of an operation request, in one array.
        internal static byte[] SerializeOperationRequestAfter(byte[] prefix, Dictionary<byte, object> parameters,
                                                              byte operationCode)
        {
            BinaryWriter sink = requestWriter ?? new BinaryWriter(new MemoryStream());
            requestWriter = null;
            var stream = (MemoryStream)sink.BaseStream;
            stream.SetLength(0);
            stream.Write(prefix, 0, prefix.Length);
            SerializeOperationRequest(
                sink, new OperationRequest {OperationCode = operationCode, Parameters = parameters},
                false);
            sink.Flush();
            byte[] request = stream.ToArray();
            if (stream.Capacity <= KeptRequestCapacity)
                requestWriter = sink;
            return request;
        }

        // False, changing nothing, when the type or the code is registered already.
        public static bool TryRegisterType(Type type, byte code, SerializeMethod serialize,
                                           DeserializeMethod deserialize)
        {
            if (type == null)
                throw new ArgumentNullException("type");
            if (serialize == null)
                throw new ArgumentNullException("serialize");
            if (deserialize == null)
                throw new ArgumentNullException("deserialize");
            lock (registrationLock)
            {
                if (customTypesByType.ContainsKey(type) || customTypesByCode.ContainsKey(code))
                    return false;
                var customType = new CustomType(type, code, serialize, deserialize);
                var byType = new Dictionary<Type, CustomType>(customTypesByType);
                var byCode = new Dictionary<byte, CustomType>(customTypesByCode);
                byType.Add(type, customType);
                byCode.Add(code, customType);
                customTypesByCode = byCode;
                customTypesByType = byType;
                return true;
            }
        }

        internal static CustomType FindCustomType(Type type)
        {
            CustomType customType;
            return customTypesByType.TryGetValue(type, out customType) ? customType : null;
        }

        internal static CustomType FindCustomType(byte code)
        {
            CustomType customType;
            return customTypesByCode.TryGetValue(code, out customType) ? customType : null;
        }

        // The kind code that names a declared kind in a typed dictionary's header or a typed
        // array's element code; 0 for any and for kinds without a code.
        public static byte GetCodeOfType(Type type)
        {
            if (type == typeof(bool))
                return WireCode.Boolean;
            if (type == typeof(byte))
                return WireCode.Byte;
            if (type == typeof(short))
                return WireCode.Short;
            if (type == typeof(int))
                return WireCode.Integer;
            if (type == typeof(long))
                return WireCode.Long;
            if (type == typeof(float))
                return WireCode.Float;
            if (type == typeof(double))
                return WireCode.Double;
            if (type == typeof(string))
                return WireCode.String;
            if (type == typeof(byte[]))
                return WireCode.ByteArray;
            if (type.IsArray || type == typeof(Array))
                return WireCode.Array;
            if (typeof(Hashtable).IsAssignableFrom(type))
                return WireCode.Hashtable;
            if (typeof(IDictionary).IsAssignableFrom(type))
                return WireCode.Dictionary;
            if (type == typeof(EventData))
                return WireCode.EventData;
            if (type == typeof(OperationRequest))
                return WireCode.OperationRequest;
            if (type == typeof(OperationResponse))
                return WireCode.OperationResponse;
            return WireCode.None;
        }

        // The declared kind a code names; an unknown code is written to the standard output and
        // raised.
        public static Type GetTypeOfCode(byte code)
        {
            return TypeOfCode(code, -1);
        }

        static Type TypeOfCode(byte code, long offset)
        {
            switch (code)
            {
                case WireCode.None:
                case WireCode.Null:
                case WireCode.Custom:
                    return typeof(object);
                case WireCode.Boolean:
                    return typeof(bool);
                case WireCode.Byte:
                    return typeof(byte);
                case WireCode.Short:
                    return typeof(short);
                case WireCode.Integer:
                    return typeof(int);
                case WireCode.Long:
                    return typeof(long);
                case WireCode.Float:
                    return typeof(float);
                case WireCode.Double:
                    return typeof(double);
                case WireCode.String:
                    return typeof(string);
                case WireCode.ByteArray:
                    return typeof(byte[]);
                case WireCode.StringArray:
                    return typeof(string[]);
                case WireCode.IntArray:
                    return typeof(int[]);
                case WireCode.ObjectArray:
                    return typeof(object[]);
                case WireCode.Array:
                    return typeof(Array);
                case WireCode.Hashtable:
                    return typeof(Hashtable);
                case WireCode.Dictionary:
                    return typeof(IDictionary);
                case WireCode.EventData:
                    return typeof(EventData);
                case WireCode.OperationRequest:
                    return typeof(OperationRequest);
                case WireCode.OperationResponse:
                    return typeof(OperationResponse);
                default:
                    throw UnknownCode(code, offset);
            }
        }

        static ProtocolReadException UnknownCode(byte code, long offset)
        {
            Console.WriteLine("Protocol: unknown type code " + WireCode.Describe(code));
            return new ProtocolReadException("Unknown type code " + WireCode.Describe(code), offset);
        }
    }
}
