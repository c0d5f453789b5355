using System;

namespace Parley.SocketServer.Numeric
{
    // A signed integer of fixed capacity: maxWords 32-bit words in two's complement, so every
    // value lies between -2^2239 and 2^2239 - 1. Every operator builds a new value and leaves its
    // operands unchanged; only setBit, unsetBit and genRandomBits change the value they are called
    // on. A result outside the range is an error, never a silent wrap, except for the shifts and
    // the bitwise operators, which work on the 2240 bits as they are.
    public partial class BigInteger
    {
        internal const int maxWords = 70;
        const uint signBit = 0x80000000;

        // Word 0 is the least significant; every word at wordCount or above is zero.
        internal readonly uint[] words;
        // The index of the most significant nonzero word plus one, at least 1.
        internal int wordCount;

        public BigInteger()
        {
            words = new uint[maxWords];
            wordCount = 1;
        }

        public BigInteger(long value) : this()
        {
            SetWords((ulong)value, value < 0);
        }

        public BigInteger(ulong value) : this()
        {
            SetWords(value, false);
        }

        // The low 32 bits of the value into each next word while the rest is nonzero; a
        // sign-extended negative value never reaches zero, so it fills every word.
        void SetWords(ulong value, bool signExtend)
        {
            wordCount = 0;
            while (value != 0 && wordCount < maxWords)
            {
                words[wordCount++] = (uint)value;
                value = signExtend ? (ulong)((long)value >> 32) : value >> 32;
            }
            if (wordCount == 0)
                wordCount = 1;
        }

        public BigInteger(BigInteger value) : this()
        {
            Require(value, "value");
            Array.Copy(value.words, words, maxWords);
            wordCount = value.wordCount;
        }

        // The unsigned big-endian number the bytes form; a 280-byte input whose first byte has its
        // top bit set reads as a negative value.
        public BigInteger(byte[] bytes) : this(bytes, bytes == null ? 0 : bytes.Length)
        {
        }

        // The unsigned big-endian number the first length bytes form.
        public BigInteger(byte[] bytes, int length) : this()
        {
            if (bytes == null)
                throw new ArgumentNullException("bytes");
            if (length < 0)
                throw new ArgumentOutOfRangeException("length", length, "The length cannot be negative.");
            int count = length / 4 + (length % 4 != 0 ? 1 : 0);
            if (length > bytes.Length || count > maxWords)
                throw InputTooLong();
            for (int last = length - 1, word = 0; last >= 0; last -= 4, ++word)
                for (int i = Math.Max(0, last - 3); i <= last; ++i)
                    words[word] = (words[word] << 8) | bytes[i];
            wordCount = Math.Max(count, 1);
            Normalize();
        }

        // The number the words form, element 0 most significant.
        public BigInteger(uint[] input) : this()
        {
            if (input == null)
                throw new ArgumentNullException("input");
            if (input.Length > maxWords)
                throw InputTooLong();
            for (int i = 0; i < input.Length; ++i)
                words[input.Length - 1 - i] = input[i];
            wordCount = Math.Max(input.Length, 1);
            Normalize();
        }

        public static implicit operator BigInteger(long value)
        {
            return new BigInteger(value);
        }

        public static implicit operator BigInteger(ulong value)
        {
            return new BigInteger(value);
        }

        public static implicit operator BigInteger(int value)
        {
            return new BigInteger((long)value);
        }

        public static implicit operator BigInteger(uint value)
        {
            return new BigInteger((ulong)value);
        }

        internal bool IsNegative
        {
            get { return (words[maxWords - 1] & signBit) != 0; }
        }

        internal bool IsZero
        {
            get { return IsWord(0); }
        }

        internal bool IsOne
        {
            get { return IsWord(1); }
        }

        // -2^2239, the one value whose negation leaves the range.
        bool IsMinimum
        {
            get
            {
                if (words[maxWords - 1] != signBit)
                    return false;
                for (int i = 0; i < maxWords - 1; ++i)
                    if (words[i] != 0)
                        return false;
                return true;
            }
        }

        bool IsWord(uint value)
        {
            return wordCount == 1 && words[0] == value;
        }

        void Normalize()
        {
            while (wordCount > 1 && words[wordCount - 1] == 0)
                --wordCount;
        }

        public BigInteger max(BigInteger other)
        {
            return new BigInteger(this > other ? this : other);
        }

        public BigInteger min(BigInteger other)
        {
            return new BigInteger(this < other ? this : other);
        }

        public BigInteger abs()
        {
            return IsNegative ? -this : new BigInteger(this);
        }

        public override bool Equals(object other)
        {
            var value = other as BigInteger;
            if ((object)value == null || value.wordCount != wordCount)
                return false;
            for (int i = 0; i < wordCount; ++i)
                if (words[i] != value.words[i])
                    return false;
            return true;
        }

        public override int GetHashCode()
        {
            return ToString().GetHashCode();
        }

        public int IntValue()
        {
            return (int)words[0];
        }

        public long LongValue()
        {
            return (long)(((ulong)words[1] << 32) | words[0]);
        }

        // The number of significant bits: 0 for zero, 2240 for a negative value.
        public int bitCount()
        {
            int bits = 0;
            for (uint top = words[wordCount - 1]; top != 0; top >>= 1)
                ++bits;
            return 32 * (wordCount - 1) + bits;
        }

        public void setBit(uint bit)
        {
            uint word = bit / 32;
            if (word >= maxWords)
                throw new IndexOutOfRangeException("Bit " + bit + " lies beyond the capacity of 2240 bits.");
            words[word] |= 1u << (int)(bit % 32);
            if (word >= wordCount)
                wordCount = (int)word + 1;
        }

        public void unsetBit(uint bit)
        {
            uint word = bit / 32;
            if (word >= wordCount)
                return;
            words[word] &= ~(1u << (int)(bit % 32));
            Normalize();
        }

        // The number of zero bits below the lowest set bit; 0 for zero.
        int trailingZeroBits()
        {
            for (int i = 0; i < wordCount; ++i)
                if (words[i] != 0)
                {
                    int bits = 32 * i;
                    for (uint word = words[i]; (word & 1) == 0; word >>= 1)
                        ++bits;
                    return bits;
                }
            return 0;
        }

        static ArithmeticException InputTooLong()
        {
            return new ArithmeticException("The input is too long for construction: more than 70 words.");
        }

        static void Require(BigInteger value, string name)
        {
            if ((object)value == null)
                throw new ArgumentNullException(name);
        }
    }
}
