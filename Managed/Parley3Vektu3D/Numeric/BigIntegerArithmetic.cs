using System;

namespace Parley.SocketServer.Numeric
{
    // Sums, differences, products, negation, shifts, bitwise combinations and comparisons.
    public partial class BigInteger
    {
        public static BigInteger operator +(BigInteger a, BigInteger b)
        {
            Require(a, "a");
            Require(b, "b");
            var result = new BigInteger();
            result.wordCount = Math.Max(a.wordCount, b.wordCount);
            ulong carry = 0;
            for (int i = 0; i < result.wordCount; ++i)
            {
                ulong sum = (ulong)a.words[i] + b.words[i] + carry;
                result.words[i] = (uint)sum;
                carry = sum >> 32;
            }
            // A carry out of the top word is dropped: the sum wraps before the sign test.
            if (carry != 0 && result.wordCount < maxWords)
                result.words[result.wordCount++] = (uint)carry;
            result.Normalize();
            if (a.IsNegative == b.IsNegative && result.IsNegative != a.IsNegative)
                throw new ArithmeticException();
            return result;
        }

        public static BigInteger operator -(BigInteger a, BigInteger b)
        {
            Require(a, "a");
            Require(b, "b");
            var result = new BigInteger();
            result.wordCount = Math.Max(a.wordCount, b.wordCount);
            long borrow = 0;
            for (int i = 0; i < result.wordCount; ++i)
            {
                long difference = (long)a.words[i] - b.words[i] - borrow;
                result.words[i] = (uint)difference;
                borrow = difference < 0 ? 1 : 0;
            }
            if (borrow != 0)
            {
                for (int i = result.wordCount; i < maxWords; ++i)
                    result.words[i] = uint.MaxValue;
                result.wordCount = maxWords;
            }
            result.Normalize();
            if (a.IsNegative != b.IsNegative && result.IsNegative != a.IsNegative)
                throw new ArithmeticException();
            return result;
        }

        public static BigInteger operator ++(BigInteger value)
        {
            Require(value, "value");
            var result = new BigInteger(value);
            int touched = 0;
            bool carry = true;
            while (carry && touched < maxWords)
                carry = ++result.words[touched++] == 0;
            if (touched > result.wordCount)
                result.wordCount = touched;
            else
                result.Normalize();
            if (!value.IsNegative && result.IsNegative)
                throw new ArithmeticException("Overflow in increment.");
            return result;
        }

        public static BigInteger operator --(BigInteger value)
        {
            Require(value, "value");
            var result = new BigInteger(value);
            int touched = 0;
            bool borrow = true;
            while (borrow && touched < maxWords)
                borrow = result.words[touched++]-- == 0;
            if (touched > result.wordCount)
                result.wordCount = touched;
            result.Normalize();
            if (value.IsNegative && !result.IsNegative)
                throw new ArithmeticException("Underflow in decrement.");
            return result;
        }

        public static BigInteger operator -(BigInteger value)
        {
            Require(value, "value");
            if (value.IsZero)
                return new BigInteger();
            var result = new BigInteger(value);
            for (int i = 0; i < maxWords; ++i)
                result.words[i] = ~result.words[i];
            ulong carry = 1;
            for (int i = 0; i < maxWords && carry != 0; ++i)
            {
                ulong sum = (ulong)result.words[i] + carry;
                result.words[i] = (uint)sum;
                carry = sum >> 32;
            }
            if (result.IsNegative == value.IsNegative)
                throw NegationOverflow();
            result.wordCount = maxWords;
            result.Normalize();
            return result;
        }

        public static BigInteger operator ~(BigInteger value)
        {
            Require(value, "value");
            var result = new BigInteger();
            for (int i = 0; i < maxWords; ++i)
                result.words[i] = ~value.words[i];
            result.wordCount = maxWords;
            result.Normalize();
            return result;
        }

        public static BigInteger operator *(BigInteger a, BigInteger b)
        {
            Require(a, "a");
            Require(b, "b");
            bool signsDiffer = a.IsNegative != b.IsNegative;
            BigInteger product = MultiplyMagnitudes(Magnitude(a), Magnitude(b));
            if (product.IsNegative)
            {
                if (signsDiffer && product.IsMinimum)
                    return product;
                throw MultiplicationOverflow();
            }
            return signsDiffer ? -product : product;
        }

        // The value's absolute value; -2^2239 as it is, since its words read as unsigned form its
        // magnitude 2^2239.
        static BigInteger Magnitude(BigInteger value)
        {
            return value.IsNegative && !value.IsMinimum ? -value : value;
        }

        // The schoolbook product of two magnitudes; a product word beyond the capacity fails.
        static BigInteger MultiplyMagnitudes(BigInteger a, BigInteger b)
        {
            var result = new BigInteger();
            for (int i = 0; i < a.wordCount; ++i)
            {
                if (a.words[i] == 0)
                    continue;
                ulong carry = 0;
                for (int j = 0; j < b.wordCount; ++j)
                {
                    if (i + j >= maxWords)
                        throw MultiplicationOverflow();
                    ulong sum = (ulong)a.words[i] * b.words[j] + result.words[i + j] + carry;
                    result.words[i + j] = (uint)sum;
                    carry = sum >> 32;
                }
                if (carry != 0)
                {
                    if (i + b.wordCount >= maxWords)
                        throw MultiplicationOverflow();
                    result.words[i + b.wordCount] = (uint)carry;
                }
            }
            result.wordCount = Math.Min(a.wordCount + b.wordCount, maxWords);
            result.Normalize();
            return result;
        }

        public static BigInteger operator <<(BigInteger value, int bits)
        {
            Require(value, "value");
            var result = new BigInteger(value);
            result.wordCount = shiftLeft(result.words, bits);
            return result;
        }

        public static BigInteger operator >>(BigInteger value, int bits)
        {
            Require(value, "value");
            var result = new BigInteger(value);
            result.wordCount = shiftRight(result.words, bits);
            if (value.IsNegative)
            {
                for (int i = maxWords - 1; i >= result.wordCount; --i)
                    result.words[i] = uint.MaxValue;
                // The vacated bits of the top significant word, down to the shifted sign bit.
                int top = result.wordCount - 1;
                for (uint mask = signBit; mask != 0 && (result.words[top] & mask) == 0; mask >>= 1)
                    result.words[top] |= mask;
                result.wordCount = maxWords;
            }
            return result;
        }

        // Shifts the whole buffer left in place, losing the bits that leave it, and returns its
        // normalised word count; a count of zero or below changes nothing.
        static int shiftLeft(uint[] buffer, int bits)
        {
            int length = NormalizedLength(buffer, buffer.Length);
            // Once every bit has left, further steps change nothing.
            while (bits > 0 && !(length == 1 && buffer[0] == 0))
            {
                int step = Math.Min(32, bits);
                ulong carry = 0;
                for (int i = 0; i < length; ++i)
                {
                    ulong shifted = ((ulong)buffer[i] << step) | carry;
                    buffer[i] = (uint)shifted;
                    carry = shifted >> 32;
                }
                if (carry != 0 && length + 1 <= buffer.Length)
                    buffer[length++] = (uint)carry;
                length = NormalizedLength(buffer, length);
                bits -= step;
            }
            return length;
        }

        // Shifts the whole buffer right in place, logically, and returns its normalised word count.
        static int shiftRight(uint[] buffer, int bits)
        {
            int length = NormalizedLength(buffer, buffer.Length);
            while (bits > 0 && !(length == 1 && buffer[0] == 0))
            {
                int step = Math.Min(32, bits);
                ulong carry = 0;
                for (int i = length - 1; i >= 0; --i)
                {
                    ulong word = buffer[i];
                    buffer[i] = (uint)((word >> step) | carry);
                    carry = (word << (32 - step)) & uint.MaxValue;
                }
                length = NormalizedLength(buffer, length);
                bits -= step;
            }
            return length;
        }

        static int NormalizedLength(uint[] buffer, int length)
        {
            while (length > 1 && buffer[length - 1] == 0)
                --length;
            return length;
        }

        public static BigInteger operator &(BigInteger a, BigInteger b)
        {
            return Combine(a, b, (x, y) => x & y);
        }

        public static BigInteger operator |(BigInteger a, BigInteger b)
        {
            return Combine(a, b, (x, y) => x | y);
        }

        public static BigInteger operator ^(BigInteger a, BigInteger b)
        {
            return Combine(a, b, (x, y) => x ^ y);
        }

        static BigInteger Combine(BigInteger a, BigInteger b, Func<uint, uint, uint> combine)
        {
            Require(a, "a");
            Require(b, "b");
            var result = new BigInteger();
            int length = Math.Max(a.wordCount, b.wordCount);
            for (int i = 0; i < length; ++i)
                result.words[i] = combine(a.words[i], b.words[i]);
            result.wordCount = maxWords;
            result.Normalize();
            return result;
        }

        public static bool operator ==(BigInteger a, BigInteger b)
        {
            if ((object)a == null || (object)b == null)
                return (object)a == (object)b;
            return a.Equals(b);
        }

        public static bool operator !=(BigInteger a, BigInteger b)
        {
            return !(a == b);
        }

        public static bool operator >(BigInteger a, BigInteger b)
        {
            return Compare(a, b) > 0;
        }

        public static bool operator <(BigInteger a, BigInteger b)
        {
            return Compare(a, b) < 0;
        }

        public static bool operator >=(BigInteger a, BigInteger b)
        {
            return a == b || a > b;
        }

        public static bool operator <=(BigInteger a, BigInteger b)
        {
            return a == b || a < b;
        }

        // The signed order: negative when a < b, zero when equal, positive when a > b.
        static int Compare(BigInteger a, BigInteger b)
        {
            Require(a, "a");
            Require(b, "b");
            if (a.IsNegative != b.IsNegative)
                return a.IsNegative ? -1 : 1;
            // Of two values of one sign, the larger two's-complement words are the larger value.
            for (int i = Math.Max(a.wordCount, b.wordCount) - 1; i >= 0; --i)
                if (a.words[i] != b.words[i])
                    return a.words[i] > b.words[i] ? 1 : -1;
            return 0;
        }

        static ArithmeticException NegationOverflow()
        {
            return new ArithmeticException("Overflow in negation: -2^2239 has no positive twin.");
        }

        static ArithmeticException MultiplicationOverflow()
        {
            return new ArithmeticException("Multiplication overflow: the product leaves 2240 bits.");
        }
    }
}
