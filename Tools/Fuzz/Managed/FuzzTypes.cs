using System;
using System.Text;
using Brindle.Client.Parley;

namespace ParleyFuzz
{
    // Application types as a game registers them: a fixed-size value read field by field, a text
    // of any length, and a wrapper whose payload is itself a typed value, so that a custom
    // reader nests further reads inside the ones that called it. Their codes are apart from the
    // game's own custom types, which the message fuzzer registers too.
    public struct Triple
    {
        public float X, Y, Z;
    }

    public sealed class Label
    {
        public string Text;
    }

    public sealed class Wrapped
    {
        public object Inner;
    }

    public static class FuzzTypes
    {
        public const byte TripleCode = (byte)'R';
        public const byte LabelCode = (byte)'L';
        public const byte WrappedCode = (byte)'U';

        public static void Register()
        {
            Protocol.TryRegisterType(typeof(Triple), TripleCode, SerializeTriple, DeserializeTriple);
            Protocol.TryRegisterType(typeof(Label), LabelCode,
                                     value => Encoding.UTF8.GetBytes(((Label)value).Text),
                                     bytes => new Label {Text = Encoding.UTF8.GetString(bytes)});
            Protocol.TryRegisterType(typeof(Wrapped), WrappedCode,
                                     value => Protocol.Serialize(((Wrapped)value).Inner),
                                     bytes => new Wrapped {Inner = Protocol.Deserialize(bytes)});
        }

        static byte[] SerializeTriple(object value)
        {
            var triple = (Triple)value;
            var bytes = new byte[12];
            Buffer.BlockCopy(BitConverter.GetBytes(triple.X), 0, bytes, 0, 4);
            Buffer.BlockCopy(BitConverter.GetBytes(triple.Y), 0, bytes, 4, 4);
            Buffer.BlockCopy(BitConverter.GetBytes(triple.Z), 0, bytes, 8, 4);
            return bytes;
        }

        // Reads its three fields whatever the payload's length, as careless application code
        // does; the library turns what that throws into a read error.
        static object DeserializeTriple(byte[] bytes)
        {
            return new Triple
            {
                X = BitConverter.ToSingle(bytes, 0),
                Y = BitConverter.ToSingle(bytes, 4),
                Z = BitConverter.ToSingle(bytes, 8),
            };
        }
    }
}
