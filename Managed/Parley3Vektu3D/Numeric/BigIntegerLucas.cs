using System;

namespace Parley.SocketServer.Numeric
{
    // Lucas sequences and the strong Lucas probable-prime test.
    public partial class BigInteger
    {
        // [U_k mod n, V_k mod n, Q^k mod n] of the Lucas sequences with parameters P and Q.
        public static BigInteger[] LucasSequence(BigInteger P, BigInteger Q, BigInteger k, BigInteger n)
        {
            Require(P, "P");
            Require(Q, "Q");
            Require(k, "k");
            Require(n, "n");
            if (k.IsNegative)
                throw new ArgumentException("The Lucas index cannot be negative.", "k");
            if (k.IsZero)
                return new[] {new BigInteger(), 2 % n, 1 % n};
            BigInteger constant = BarrettConstant(n);
            int s = k.trailingZeroBits();
            return LucasSequenceHelper(P, Q, k >> s, n, constant, s);
        }

        // U, V and Q to the index k * 2^s for an odd k, every entry reduced by the remainder
        // operator (so between -n and n): a walk over k's bits, then s doublings.
        internal static BigInteger[] LucasSequenceHelper(BigInteger P, BigInteger Q, BigInteger k, BigInteger n,
                                                  BigInteger constant, int s)
        {
            if ((k.words[0] & 1) == 0)
                throw new ArgumentException("The Lucas index must be odd.", "k");
            int topBits = k.bitCount() % 32;
            uint mask = topBits == 0 ? signBit : 1u << (topBits - 1);

            BigInteger v = 2 % n;
            BigInteger qk = 1 % n;
            BigInteger w = P % n;
            BigInteger u = qk;
            bool first = true;
            for (int i = k.wordCount - 1; i >= 0; --i, mask = signBit)
                for (; mask != 0 && !(i == 0 && mask == 1); mask >>= 1)
                {
                    if ((k.words[i] & mask) != 0)
                    {
                        u = (u * w) % n;
                        v = (v * w - P * qk) % n;
                        w = BarrettReduction(w * w, n, constant);
                        w = (w - ((qk * Q) << 1)) % n;
                        qk = first ? qk : BarrettReduction(qk * qk, n, constant);
                        first = false;
                        qk = (qk * Q) % n;
                    }
                    else
                    {
                        u = (u * v - qk) % n;
                        w = (v * w - P * qk) % n;
                        v = BarrettReduction(v * v, n, constant);
                        v = (v - (qk << 1)) % n;
                        qk = first ? Q % n : BarrettReduction(qk * qk, n, constant);
                        first = false;
                    }
                }

            // Bit 0, always set.
            u = (u * v - qk) % n;
            v = (v * w - P * qk) % n;
            qk = first ? qk : BarrettReduction(qk * qk, n, constant);
            first = false;
            qk = (qk * Q) % n;

            for (int i = 0; i < s; ++i)
            {
                u = (u * v) % n;
                v = (v * v - (qk << 1)) % n;
                qk = first ? Q % n : BarrettReduction(qk * qk, n, constant);
                first = false;
            }
            return new[] {u, v, qk};
        }

        // True if the absolute value passes the strong Lucas test.
        public bool LucasStrongTest()
        {
            BigInteger n = abs();
            bool decided;
            bool verdict = DecideSmallOrEven(n, out decided);
            return decided ? verdict : LucasStrongTestHelper(n);
        }

        // The strong Lucas test proper, for an odd n above 3, with the first D of 5, -7, 9, -11, ...
        // whose Jacobi symbol is -1.
        static bool LucasStrongTestHelper(BigInteger n)
        {
            long D = 5;
            long sign = -1;
            long dCount = 0;
            while (true)
            {
                int symbol = Jacobi(D, n);
                if (symbol == -1)
                    break;
                if (symbol == 0 && (BigInteger)Math.Abs(D) < n)
                    return false;
                // A perfect square has no D of symbol -1.
                if (dCount == 20)
                {
                    BigInteger root = n.sqrt();
                    if (root * root == n)
                        return false;
                }
                D = (Math.Abs(D) + 2) * sign;
                sign = -sign;
                ++dCount;
            }
            long Q = (1 - D) >> 2;

            BigInteger nPlusOne = n + 1;
            int s = nPlusOne.trailingZeroBits();
            BigInteger t = nPlusOne >> s;
            BigInteger constant = BarrettConstant(n);
            BigInteger[] lucas = LucasSequenceHelper(1, Q, t, n, constant, 0);
            bool probable = lucas[0].IsZero || lucas[1].IsZero;
            for (int i = 1; i < s; ++i)
            {
                if (!probable)
                {
                    lucas[1] = BarrettReduction(lucas[1] * lucas[1], n, constant);
                    lucas[1] = (lucas[1] - (lucas[2] << 1)) % n;
                    probable = lucas[1].IsZero;
                }
                lucas[2] = BarrettReduction(lucas[2] * lucas[2], n, constant);
            }

            // Q^((n+1)/2) must be Q times its Jacobi symbol, modulo n.
            if (probable && n.gcd(Q).IsOne)
            {
                if (lucas[2].IsNegative)
                    lucas[2] = lucas[2] + n;
                BigInteger expected = (Q * Jacobi(Q, n)) % n;
                if (expected.IsNegative)
                    expected = expected + n;
                if (lucas[2] != expected)
                    probable = false;
            }
            return probable;
        }
    }
}
