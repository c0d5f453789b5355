using System.Runtime.InteropServices;

namespace Brindle.Client.Parley
{
    // Byte reversal between the wire's big-endian numbers and BinaryReader's and BinaryWriter's
    // little-endian ones, which those classes keep on every host: one reversal is right whatever
    // the host's own order.
    internal static class ByteOrder
    {
        public static short Reverse(short value)
        {
            return (short)(((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
        }

        public static int Reverse(int value)
        {
            uint bits = (uint)value;
            return (int)((bits >> 24) | ((bits >> 8) & 0xFF00) | ((bits << 8) & 0xFF0000) | (bits << 24));
        }

        public static long Reverse(long value)
        {
            ulong bits = (ulong)value;
            return (long)(((ulong)(uint)Reverse((int)bits) << 32) | (uint)Reverse((int)(bits >> 32)));
        }

        // The four bytes from the index, most significant first.
        public static int ReadBigEndianInt32(byte[] buffer, int index)
        {
            return (buffer[index] << 24) | (buffer[index + 1] << 16) | (buffer[index + 2] << 8) | buffer[index + 3];
        }

        public static int SingleToInt32Bits(float value)
        {
            return new SingleBits {Single = value}.Int32;
        }

        public static float Int32BitsToSingle(int value)
        {
            return new SingleBits {Int32 = value}.Single;
        }

        [StructLayout(LayoutKind.Explicit)]
        struct SingleBits
        {
            [FieldOffset(0)] public float Single;
            [FieldOffset(0)] public int Int32;
        }
    }
}
