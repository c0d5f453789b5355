using System;
using Brindle.Client.Parley;

namespace ParleyTests
{
    // An application type of the tests: two integers as eight big-endian bytes. Its reader takes
    // the bytes as they come, as a game's would, so a short payload makes it throw.
    public sealed class Point
    {
        public readonly int X;
        public readonly int Y;

        public Point(int x, int y)
        {
            X = x;
            Y = y;
        }

        public override string ToString()
        {
            return X + "," + Y;
        }
    }

    // A type whose payload is too long for its 16-bit length.
    public sealed class Blob
    {
    }

    // The custom types of the tests, registered once for the process, as a game registers its
    // own at start-up.
    public static class TestTypes
    {
        public const byte PointCode = 0x50;
        public const byte BlobCode = 0x42;
        // A code nothing registers.
        public const byte UnregisteredCode = 0xEE;

        static TestTypes()
        {
            Protocol.TryRegisterType(typeof(Point), PointCode, SerializePoint, DeserializePoint);
            Protocol.TryRegisterType(typeof(Blob), BlobCode, blob => new byte[short.MaxValue + 1],
                                     bytes => new Blob());
        }

        public static void Register()
        {
        }

        static byte[] SerializePoint(object value)
        {
            var point = (Point)value;
            var bytes = new byte[8];
            SupportClass.NumberToByteArray(bytes, 0, point.X);
            SupportClass.NumberToByteArray(bytes, 4, point.Y);
            return bytes;
        }

        static object DeserializePoint(byte[] bytes)
        {
            return new Point(BigEndian(bytes, 0), BigEndian(bytes, 4));
        }

        static int BigEndian(byte[] bytes, int index)
        {
            return bytes[index] << 24 | bytes[index + 1] << 16 | bytes[index + 2] << 8 | bytes[index + 3];
        }
    }
}
