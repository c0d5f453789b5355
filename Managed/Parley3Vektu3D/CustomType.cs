using System;

namespace Brindle.Client.Parley
{
    // Turns a value of a registered application type into its payload bytes.
    public delegate byte[] SerializeMethod(object customObject);

    // Turns payload bytes back into a value of a registered application type.
    public delegate object DeserializeMethod(byte[] serializedCustomObject);

    // One registration of an application type: its code byte, which only ever follows the
    // custom type code, and the two callbacks that make and read its opaque payload.
    public sealed class CustomType
    {
        public readonly Type Type;
        public readonly byte Code;
        public readonly SerializeMethod SerializeFunction;
        public readonly DeserializeMethod DeserializeFunction;

        public CustomType(Type type, byte code, SerializeMethod serializeFunction,
                          DeserializeMethod deserializeFunction)
        {
            Type = type;
            Code = code;
            SerializeFunction = serializeFunction;
            DeserializeFunction = deserializeFunction;
        }
    }
}
