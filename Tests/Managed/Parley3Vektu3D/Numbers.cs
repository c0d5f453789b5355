using System;
using System.Linq;
using Parley.SocketServer.Numeric;
using VektuTesting;
using Exact = System.Numerics.BigInteger;

namespace ParleyTests
{
    // The library's big integer beside System.Numerics' exact one: conversions that read and write
    // the 70 words directly, the range, random values that favour the words where carries and
    // borrows turn, and checks that a result is the expected value with a normalised word count.
    public static class Numbers
    {
        public static readonly Exact Capacity = Exact.One << 2240;
        public static readonly Exact Minimum = -(Exact.One << 2239);
        public static readonly Exact Maximum = (Exact.One << 2239) - 1;

        // The value of all 70 words read as two's complement.
        public static Exact ToExact(BigInteger value)
        {
            Exact result = Exact.Zero;
            for (int i = BigInteger.maxWords - 1; i >= 0; --i)
                result = (result << 32) + value.words[i];
            return result > Maximum ? result - Capacity : result;
        }

        public static BigInteger FromExact(Exact value)
        {
            if (!InRange(value))
                throw new ArgumentOutOfRangeException("value", "outside the big integer's range");
            if (value.Sign < 0)
                value += Capacity;
            var words = new uint[BigInteger.maxWords];
            for (int i = words.Length - 1; i >= 0; --i)
            {
                words[i] = (uint)(value & uint.MaxValue);
                value >>= 32;
            }
            return new BigInteger(words);
        }

        public static bool InRange(Exact value)
        {
            return value >= Minimum && value <= Maximum;
        }

        // The value modulo 2^2240, read as two's complement.
        public static Exact Wrap(Exact value)
        {
            Exact wrapped = value % Capacity;
            if (wrapped.Sign < 0)
                wrapped += Capacity;
            return wrapped > Maximum ? wrapped - Capacity : wrapped;
        }

        // The minimal big-endian bytes of a non-negative value.
        public static byte[] Magnitude(Exact value)
        {
            if (value.Sign < 0)
                throw new ArgumentOutOfRangeException("value", "negative");
            byte[] little = value.ToByteArray();
            int length = little.Length;
            while (length > 0 && little[length - 1] == 0)
                --length;
            return little.Take(length).Reverse().ToArray();
        }

        public static Exact FromMagnitude(byte[] bytes)
        {
            return new Exact(bytes.Reverse().Concat(new byte[] {0}).ToArray());
        }

        public static void AreEqual(Exact expected, BigInteger actual, string message = null)
        {
            Assert.AreEqual(expected, ToExact(actual), message);
            IsNormalised(actual, message);
        }

        // The word count names the top nonzero word, as every operation must leave it.
        public static void IsNormalised(BigInteger value, string message = null)
        {
            int count = BigInteger.maxWords;
            while (count > 1 && value.words[count - 1] == 0)
                --count;
            Assert.AreEqual(count, value.wordCount, (message ?? "") + " (word count)");
        }

        // A random value of up to maxBits bits, negative half of the time when signed; a quarter
        // of its words are all zeros or all ones.
        public static Exact Next(Random random, int maxBits = 2239, bool signed = true)
        {
            int bits = random.Next(0, maxBits + 1);
            Exact value = Exact.Zero;
            for (int filled = 0; filled < bits; filled += 32)
            {
                uint word;
                switch (random.Next(8))
                {
                case 0:
                    word = 0;
                    break;
                case 1:
                    word = uint.MaxValue;
                    break;
                default:
                    word = (uint)random.Next() ^ ((uint)random.Next(2) << 31);
                    break;
                }
                value = (value << 32) | word;
            }
            value &= (Exact.One << bits) - 1;
            return signed && random.Next(2) == 0 ? -value : value;
        }

        // The same value as a fresh copy, to show later that an operation left its operand alone.
        public static BigInteger Copy(BigInteger value)
        {
            return new BigInteger(value);
        }

        public static void AreSameWords(BigInteger expected, BigInteger actual, string message)
        {
            Assert.AreSequenceEqual(expected.words, actual.words, message);
            Assert.AreEqual(expected.wordCount, actual.wordCount, message);
        }

        // The exception the action throws is exactly of the kind, and its message holds the
        // fragment (any message for a null fragment).
        public static void Fails(Type kind, Action action, string fragment, string message)
        {
            Exception thrown = null;
            try
            {
                action();
            }
            catch (Exception exception)
            {
                thrown = exception;
            }
            Assert.IsNotNull(thrown, message + ": " + kind.Name + " was not thrown");
            Assert.AreEqual(kind.FullName, thrown.GetType().FullName, message + ": " + thrown.Message);
            if (fragment != null)
                Assert.IsTrue(thrown.Message.IndexOf(fragment, StringComparison.OrdinalIgnoreCase) >= 0,
                              message + ": \"" + thrown.Message + "\" names " + fragment);
        }
    }
}
