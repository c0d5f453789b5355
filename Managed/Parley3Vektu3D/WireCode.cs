namespace Brindle.Client.Parley
{
    // The one-byte type codes of the typed binary encoding. None (0) stands for "any" in typed
    // containers' headers and reads as null where a value is expected.
    internal static class WireCode
    {
        public const byte None = 0x00;
        public const byte Null = (byte)'*';
        public const byte Byte = (byte)'b';
        public const byte Boolean = (byte)'o';
        public const byte Short = (byte)'k';
        public const byte Integer = (byte)'i';
        public const byte Long = (byte)'l';
        public const byte Float = (byte)'f';
        public const byte Double = (byte)'d';
        public const byte String = (byte)'s';
        public const byte StringArray = (byte)'a';
        public const byte ByteArray = (byte)'x';
        public const byte IntArray = (byte)'n';
        public const byte Hashtable = (byte)'h';
        public const byte Dictionary = (byte)'D';
        public const byte Vector = (byte)'v';
        public const byte ObjectArray = (byte)'z';
        public const byte Array = (byte)'y';
        public const byte Custom = (byte)'c';
        public const byte EventData = (byte)'e';
        public const byte OperationRequest = (byte)'q';
        public const byte OperationResponse = (byte)'p';

        // Counts written in 16 bits hold at most this many entries or UTF-8 bytes.
        public const int MaxShortCount = short.MaxValue;

        // The fewest bytes a bare payload of the code can take, so that a count read from the
        // wire is checked against the bytes that remain before anything is allocated. A code
        // that carries no payload of its own (any) takes one byte: the code of each element.
        public static int MinimumPayloadSize(byte code)
        {
            switch (code)
            {
                case Byte:
                case Boolean:
                    return 1;
                case Short:
                case String:
                case StringArray:
                case Hashtable:
                case Vector:
                case ObjectArray:
                    return 2;
                case Array:
                case Custom:
                case EventData:
                case OperationRequest:
                    return 3;
                case Integer:
                case Float:
                case ByteArray:
                case IntArray:
                case Dictionary:
                    return 4;
                case OperationResponse:
                    return 6;
                case Long:
                case Double:
                    return 8;
                default:
                    return 1;
            }
        }

        public static string Describe(byte code)
        {
            if (code > 0x20 && code < 0x7F)
                return string.Format("0x{0:X2} ('{1}')", code, (char)code);
            return string.Format("0x{0:X2}", code);
        }
    }
}
