using System;

namespace Parley.SocketServer.Numeric
{
    // Modular power with Barrett reduction, greatest common divisor, modular inverse, Jacobi
    // symbol and integer square root.
    public partial class BigInteger
    {
        // Barrett's constant occupies word 2k of a modulus of k words, so k is at most 34.
        const int maxModulusWords = (maxWords - 1) / 2;

        // this^exp mod n. A negative base gives -(|this|^exp mod n) for an odd exponent; a
        // negative modulus acts as its absolute value; x^0 is 1 for every nonzero modulus.
        public BigInteger ModPow(BigInteger exp, BigInteger n)
        {
            Require(exp, "exp");
            Require(n, "n");
            if (exp.IsNegative)
                throw new ArithmeticException("ModPow takes positive exponents only.");
            BigInteger result = 1;
            bool baseNegative = IsNegative;
            BigInteger power = baseNegative ? (-this) % n : this % n;
            if (n.IsNegative)
                n = -n;
            BigInteger constant = BarrettConstant(n);
            bool negateResult = baseNegative && (exp.words[0] & 1) != 0;
            int totalBits = exp.bitCount();
            int count = 0;
            for (int pos = 0; pos < exp.wordCount; ++pos)
                for (int bit = 0; bit < 32; ++bit)
                {
                    if ((exp.words[pos] & (1u << bit)) != 0)
                        result = BarrettReduction(result * power, n, constant);
                    power = BarrettReduction(power * power, n, constant);
                    // From here on every factor would be 1.
                    if (power.IsOne)
                        return negateResult ? -result : result;
                    if (++count == totalBits)
                        break;
                }
            return negateResult ? -result : result;
        }

        // floor(2^(64k) / n) for a modulus n of k words.
        internal static BigInteger BarrettConstant(BigInteger n)
        {
            int k = n.wordCount;
            if (k > maxModulusWords)
                throw new IndexOutOfRangeException("The modulus has " + k + " words; Barrett's reduction takes at most " +
                                                   maxModulusWords + ".");
            var power = new BigInteger();
            power.words[2 * k] = 1;
            power.wordCount = 2 * k + 1;
            return power / n;
        }

        // x mod n for 0 <= x < 2^(64k), n of k words and its constant: one full product, one product
        // cut at k + 1 words and a few subtractions instead of a long division.
        internal static BigInteger BarrettReduction(BigInteger x, BigInteger n, BigInteger constant)
        {
            int k = n.wordCount;
            var q1 = new BigInteger();
            for (int i = k - 1, j = 0; i < x.wordCount; ++i, ++j)
                q1.words[j] = x.words[i];
            q1.wordCount = Math.Max(x.wordCount - (k - 1), 1);
            BigInteger q2 = q1 * constant;
            var q3 = new BigInteger();
            for (int i = k + 1, j = 0; i < q2.wordCount; ++i, ++j)
                q3.words[j] = q2.words[i];
            q3.wordCount = Math.Max(q2.wordCount - (k + 1), 1);

            var r1 = new BigInteger();
            r1.wordCount = Math.Min(x.wordCount, k + 1);
            Array.Copy(x.words, r1.words, r1.wordCount);
            r1.Normalize();

            // The low k + 1 words of q3 * n.
            var r2 = new BigInteger();
            for (int i = 0; i < q3.wordCount; ++i)
            {
                if (q3.words[i] == 0)
                    continue;
                ulong carry = 0;
                int t = i;
                for (int j = 0; j < n.wordCount && t < k + 1; ++j, ++t)
                {
                    ulong sum = (ulong)q3.words[i] * n.words[j] + r2.words[t] + carry;
                    r2.words[t] = (uint)sum;
                    carry = sum >> 32;
                }
                if (t < k + 1)
                    r2.words[t] = (uint)carry;
            }
            r2.wordCount = k + 1;
            r2.Normalize();

            r1 = r1 - r2;
            if (r1.IsNegative)
            {
                var wrap = new BigInteger();
                wrap.words[k + 1] = 1;
                wrap.wordCount = k + 2;
                r1 = r1 + wrap;
            }
            while (r1 >= n)
                r1 = r1 - n;
            return r1;
        }

        // The greatest common divisor of the absolute values; gcd(0, 0) is 0.
        public BigInteger gcd(BigInteger b)
        {
            Require(b, "b");
            BigInteger x = abs();
            BigInteger y = b.abs();
            BigInteger g = y;
            while (!x.IsZero)
            {
                g = x;
                x = y % x;
                y = g;
            }
            return g;
        }

        // The inverse of this value modulo m, in [0, m). A negative value is taken as its residue.
        public BigInteger modInverse(BigInteger modulus)
        {
            Require(modulus, "modulus");
            if (modulus <= 1)
                throw new ArgumentException("modInverse needs a modulus above 1.", "modulus");
            BigInteger value = IsNegative ? this % modulus + modulus : this;
            if (value.IsOne)
                return 1 % modulus;
            // The extended Euclidean algorithm, keeping the last two coefficients, quotients and
            // remainders.
            BigInteger[] p = {0, 1};
            var q = new BigInteger[2];
            BigInteger[] r = {0, 0};
            int step = 0;
            BigInteger a = modulus;
            BigInteger b = value;
            while (!b.IsZero)
            {
                if (step > 1)
                {
                    BigInteger next = (p[0] - p[1] * q[0]) % modulus;
                    p[0] = p[1];
                    p[1] = next;
                }
                BigInteger quotient, remainder;
                DivideMagnitudes(a, b, out quotient, out remainder);
                q[0] = q[1];
                r[0] = r[1];
                q[1] = quotient;
                r[1] = remainder;
                a = b;
                b = remainder;
                ++step;
            }
            if (!r[0].IsOne)
                throw new ArithmeticException("No inverse: the value and the modulus are not coprime.");
            BigInteger result = (p[0] - p[1] * q[0]) % modulus;
            if (result.IsNegative)
                result = result + modulus;
            return result;
        }

        // The Jacobi symbol (a/b) for an odd positive b: -1, 0 or 1.
        public static int Jacobi(BigInteger a, BigInteger b)
        {
            Require(a, "a");
            Require(b, "b");
            if ((b.words[0] & 1) == 0 || b.IsNegative)
                throw new ArgumentException("Jacobi needs an odd positive modulus.", "b");
            // Every value is a square modulo 1; the reduction below would make it 0.
            if (b.IsOne)
                return 1;
            if (a >= b)
                a = a % b;
            if (a.IsZero)
                return 0;
            if (a.IsOne)
                return 1;
            if (a.IsNegative)
            {
                // (-1/b) is 1 exactly when b is 1 mod 4.
                bool quarterEven = (((b - 1).words[0]) & 2) == 0;
                return quarterEven ? Jacobi(-a, b) : -Jacobi(-a, b);
            }
            int e = a.trailingZeroBits();
            BigInteger a1 = a >> e;
            int s = 1;
            uint bMod8 = b.words[0] & 7;
            if ((e & 1) != 0 && (bMod8 == 3 || bMod8 == 5))
                s = -1;
            if ((b.words[0] & 3) == 3 && (a1.words[0] & 3) == 3)
                s = -s;
            return a1.IsOne ? s : s * Jacobi(b % a1, a1);
        }

        // floor(sqrt(this)); zero for zero and for negative values.
        public BigInteger sqrt()
        {
            if (IsNegative || IsZero)
                return new BigInteger();
            int bits = bitCount();
            int half = (bits + 1) / 2;
            int wordPos = half / 32;
            int bitPos = half % 32;
            uint mask;
            if (bitPos == 0)
                mask = signBit;
            else
            {
                mask = 1u << bitPos;
                ++wordPos;
            }
            var result = new BigInteger();
            result.wordCount = wordPos;
            for (int i = wordPos - 1; i >= 0; --i, mask = signBit)
                for (; mask != 0; mask >>= 1)
                {
                    result.words[i] ^= mask;
                    if (result * result > this)
                        result.words[i] ^= mask;
                }
            result.Normalize();
            return result;
        }
    }
}
