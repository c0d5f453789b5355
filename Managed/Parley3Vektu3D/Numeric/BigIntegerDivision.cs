using System;

namespace Parley.SocketServer.Numeric
{
    // Division truncated toward zero, with the remainder taking the dividend's sign.
    public partial class BigInteger
    {
        public static BigInteger operator /(BigInteger a, BigInteger b)
        {
            BigInteger quotient, remainder;
            DivideSigned(a, b, out quotient, out remainder);
            return quotient;
        }

        public static BigInteger operator %(BigInteger a, BigInteger b)
        {
            BigInteger quotient, remainder;
            DivideSigned(a, b, out quotient, out remainder);
            return remainder;
        }

        static void DivideSigned(BigInteger a, BigInteger b, out BigInteger quotient, out BigInteger remainder)
        {
            Require(a, "a");
            Require(b, "b");
            bool dividendNegative = a.IsNegative;
            bool divisorNegative = b.IsNegative;
            BigInteger dividend = dividendNegative ? -a : a;
            BigInteger divisor = divisorNegative ? -b : b;
            if (divisor.IsZero)
                throw new DivideByZeroException("Division of a big integer by zero.");
            if (dividend < divisor)
            {
                quotient = new BigInteger();
                remainder = new BigInteger(a);
                return;
            }
            DivideMagnitudes(dividend, divisor, out quotient, out remainder);
            if (dividendNegative != divisorNegative)
                quotient = -quotient;
            if (dividendNegative)
                remainder = -remainder;
        }

        // Both values read as unsigned; the divisor is not zero.
        static void DivideMagnitudes(BigInteger a, BigInteger b, out BigInteger quotient, out BigInteger remainder)
        {
            if (b.wordCount == 1)
                singleByteDivide(a, b, out quotient, out remainder);
            else
                multiByteDivide(a, b, out quotient, out remainder);
        }

        // Division by a one-word divisor, one 64-bit step per word of the dividend.
        static void singleByteDivide(BigInteger a, BigInteger b, out BigInteger quotient, out BigInteger remainder)
        {
            remainder = new BigInteger(a);
            ulong divisor = b.words[0];
            if (divisor == 0)
                throw new DivideByZeroException("Division of a big integer by zero.");
            var digits = new uint[maxWords];
            int digitCount = 0;
            int pos = remainder.wordCount - 1;
            ulong top = remainder.words[pos];
            if (top >= divisor)
            {
                digits[digitCount++] = (uint)(top / divisor);
                remainder.words[pos] = (uint)(top % divisor);
            }
            for (--pos; pos >= 0; --pos)
            {
                ulong dividend = ((ulong)remainder.words[pos + 1] << 32) | remainder.words[pos];
                digits[digitCount++] = (uint)(dividend / divisor);
                remainder.words[pos + 1] = 0;
                remainder.words[pos] = (uint)(dividend % divisor);
            }
            remainder.Normalize();
            quotient = FromDigits(digits, digitCount);
        }

        // Knuth's long division (algorithm D) by a divisor of two or more words: the divisor is
        // shifted until its top bit is set, each quotient digit is estimated from the top two
        // words of the running remainder, corrected against the divisor's second word, and then
        // against the whole divisor. The running remainder and the products are word arrays one
        // word longer than their operands, so that divisors of the full 70 words divide too.
        static void multiByteDivide(BigInteger a, BigInteger b, out BigInteger quotient, out BigInteger remainder)
        {
            int shift = LeadingZeroBits(b.words[b.wordCount - 1]);
            var rem = new uint[a.wordCount + 1];
            Array.Copy(a.words, rem, a.wordCount);
            shiftLeft(rem, shift);
            var divisor = new uint[b.wordCount];
            Array.Copy(b.words, divisor, b.wordCount);
            shiftLeft(divisor, shift);
            int m = divisor.Length;
            ulong top = divisor[m - 1];
            ulong second = divisor[m - 2];

            var digits = new uint[maxWords];
            int digitCount = 0;
            var product = new uint[m + 1];
            for (int pos = a.wordCount, j = rem.Length - m; j > 0; --pos, --j)
            {
                ulong dividend = ((ulong)rem[pos] << 32) | rem[pos - 1];
                ulong q = dividend / top;
                ulong r = dividend % top;
                while (q == 0x100000000UL || q * second > ((r << 32) | rem[pos - 2]))
                {
                    --q;
                    r += top;
                    if (r >= 0x100000000UL)
                        break;
                }
                MultiplyByWord(divisor, (uint)q, product);
                while (CompareWords(product, rem, pos - m) > 0)
                {
                    --q;
                    SubtractWords(product, 0, divisor);
                }
                SubtractWords(rem, pos - m, product);
                digits[digitCount++] = (uint)q;
            }
            quotient = FromDigits(digits, digitCount);
            remainder = new BigInteger();
            remainder.wordCount = shiftRight(rem, shift);
            Array.Copy(rem, remainder.words, Math.Min(rem.Length, maxWords));
        }

        // A quotient from digits emitted most significant first.
        static BigInteger FromDigits(uint[] digits, int count)
        {
            var result = new BigInteger();
            for (int i = 0; i < count; ++i)
                result.words[i] = digits[count - 1 - i];
            result.wordCount = Math.Max(count, 1);
            result.Normalize();
            return result;
        }

        static int LeadingZeroBits(uint word)
        {
            int bits = 0;
            for (uint mask = signBit; mask != 0 && (word & mask) == 0; mask >>= 1)
                ++bits;
            return bits;
        }

        // product (one word longer than the factor) = factor * multiplier.
        static void MultiplyByWord(uint[] factor, uint multiplier, uint[] product)
        {
            ulong carry = 0;
            for (int i = 0; i < factor.Length; ++i)
            {
                ulong sum = (ulong)factor[i] * multiplier + carry;
                product[i] = (uint)sum;
                carry = sum >> 32;
            }
            product[factor.Length] = (uint)carry;
        }

        // The order of the words against the same number of words of other from offset.
        static int CompareWords(uint[] words, uint[] other, int offset)
        {
            for (int i = words.Length - 1; i >= 0; --i)
                if (words[i] != other[offset + i])
                    return words[i] > other[offset + i] ? 1 : -1;
            return 0;
        }

        // target[offset...] -= subtrahend, which is not larger than the words it is taken from.
        static void SubtractWords(uint[] target, int offset, uint[] subtrahend)
        {
            long borrow = 0;
            for (int i = 0; i < subtrahend.Length; ++i)
            {
                long difference = (long)target[offset + i] - subtrahend[i] - borrow;
                target[offset + i] = (uint)difference;
                borrow = difference < 0 ? 1 : 0;
            }
            for (int i = offset + subtrahend.Length; borrow != 0 && i < target.Length; ++i)
                borrow = target[i]-- == 0 ? 1 : 0;
        }
    }
}
