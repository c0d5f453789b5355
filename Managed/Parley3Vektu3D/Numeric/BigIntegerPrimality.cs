using System;
using System.Collections.Generic;
using System.Security.Cryptography;
using Brindle.Client.Parley;

namespace Parley.SocketServer.Numeric
{
    // Random values, the Fermat, Rabin-Miller, Solovay-Strassen and combined primality tests, and
    // the generation of probable primes and co-primes. Every test is on the absolute value.
    public partial class BigInteger
    {
        // The primes below 2000, which the tests divide by before any modular power.
        static readonly int[] smallPrimes = PrimesBelow(2000);

        static int[] PrimesBelow(int limit)
        {
            var composite = new bool[limit];
            var primes = new List<int>();
            for (int candidate = 2; candidate < limit; ++candidate)
            {
                if (composite[candidate])
                    continue;
                primes.Add(candidate);
                for (int multiple = candidate * candidate; multiple < limit; multiple += candidate)
                    composite[multiple] = true;
            }
            return primes.ToArray();
        }

        // A new value of exactly the given number of bits, every word from the secure source.
        public static BigInteger GenerateRandom(int bits)
        {
            var result = new BigInteger();
            using (RandomNumberGenerator source = RandomNumberGenerator.Create())
            {
                var bytes = new byte[4];
                result.FillRandomBits(bits, () =>
                {
                    source.GetBytes(bytes);
                    return BitConverter.ToUInt32(bytes, 0);
                });
            }
            return result;
        }

        // Fills this value in place with exactly the given number of bits, the top one set, from
        // the caller's generator.
        public void genRandomBits(int bits, Random source)
        {
            if (source == null)
                throw new ArgumentNullException("source");
            FillRandomBits(bits, () => (uint)(source.NextDouble() * 4294967296.0));
        }

        void FillRandomBits(int bits, Func<uint> nextWord)
        {
            if (bits <= 0)
                throw new IndexOutOfRangeException("A random value needs a positive number of bits, not " + bits + ".");
            int count = bits / 32 + (bits % 32 != 0 ? 1 : 0);
            if (count > maxWords)
                throw new ArithmeticException("More bits than the capacity: " + bits + " of 2240.");
            for (int i = 0; i < count; ++i)
                words[i] = nextWord();
            for (int i = count; i < maxWords; ++i)
                words[i] = 0;
            int topBits = bits % 32;
            if (topBits != 0)
            {
                words[count - 1] |= 1u << (topBits - 1);
                words[count - 1] &= uint.MaxValue >> (32 - topBits);
            }
            else
                words[count - 1] |= signBit;
            wordCount = count;
        }

        public bool FermatLittleTest(int trials)
        {
            return RandomisedTest(trials, (a, n) => a.ModPow(n - 1, n).IsOne);
        }

        public bool RabinMillerTest(int trials)
        {
            return RandomisedTest(trials, IsStrongProbablePrime);
        }

        public bool SolovayStrassenTest(int trials)
        {
            return RandomisedTest(trials, (a, n) =>
            {
                BigInteger nMinusOne = n - 1;
                BigInteger euler = a.ModPow(nMinusOne >> 1, n);
                if (euler == nMinusOne)
                    euler = -1;
                return euler == Jacobi(a, n);
            });
        }

        // Trial division, then the Rabin-Miller test with the given number of trials.
        public bool isProbablePrime(int trials)
        {
            BigInteger n = abs();
            return PassesTrialDivision(n) && n.RabinMillerTest(trials);
        }

        // Trial division, the strong test to base 2 and the strong Lucas test: no random element.
        public bool isProbablePrime()
        {
            BigInteger n = abs();
            bool decided;
            bool verdict = DecideSmallOrEven(n, out decided);
            if (decided)
                return verdict;
            return PassesTrialDivision(n) && IsStrongProbablePrime(2, n) && LucasStrongTestHelper(n);
        }

        // A random odd value of the given number of bits that passes isProbablePrime(trials).
        public static BigInteger genPseudoPrime(int bits, int trials, Random source)
        {
            if (bits == 1)
                throw new ArgumentException("No prime has a single bit.", "bits");
            var result = new BigInteger();
            do
            {
                result.genRandomBits(bits, source);
                result.words[0] |= 1;
            } while (!result.isProbablePrime(trials));
            return result;
        }

        // A random value of the given number of bits whose greatest common divisor with this
        // value is 1.
        public BigInteger genCoPrime(int bits, Random source)
        {
            var result = new BigInteger();
            result.genRandomBits(bits, source);
            // Only 1 is coprime to zero, and only a one-bit request can draw it.
            if (IsZero && !result.IsOne)
                throw new ArgumentException("No value of " + bits + " bits is coprime to zero.", "bits");
            while (!result.gcd(this).IsOne)
                result.genRandomBits(bits, source);
            return result;
        }

        // The verdict of the cases every test shares: 0 and 1 are not prime, 2 and 3 are, and no
        // other even value is; decided is false for odd values above 3.
        static bool DecideSmallOrEven(BigInteger n, out bool decided)
        {
            decided = true;
            if (n.IsZero || n.IsOne)
                return false;
            if (n.IsWord(2) || n.IsWord(3))
                return true;
            if ((n.words[0] & 1) == 0)
                return false;
            decided = false;
            return false;
        }

        static bool PassesTrialDivision(BigInteger n)
        {
            foreach (int prime in smallPrimes)
            {
                BigInteger divisor = prime;
                if (divisor >= n)
                    break;
                if ((n % divisor).IntValue() == 0)
                    return false;
            }
            return true;
        }

        // The shared frame of the randomised tests: each trial draws a base a with 2 <= a < n,
        // refuses a base sharing a factor with n, and runs the test's check.
        bool RandomisedTest(int trials, Func<BigInteger, BigInteger, bool> check)
        {
            BigInteger n = abs();
            bool decided;
            bool verdict = DecideSmallOrEven(n, out decided);
            if (decided)
                return verdict;
            int bits = n.bitCount();
            Random generator = TrialGenerator();
            var a = new BigInteger();
            for (int trial = 0; trial < trials; ++trial)
            {
                int baseBits;
                do
                    baseBits = (int)(generator.NextDouble() * bits);
                while (baseBits < 2);
                a.genRandomBits(baseBits, generator);
                if (!a.gcd(n).IsOne || !check(a, n))
                    return false;
            }
            return true;
        }

        // A generator of its own for each test, seeded from one process-wide source: seeding each
        // from the clock would give two tests in one clock tick the same bases.
        internal static Random TrialGenerator()
        {
            return new Random(SupportClass.ThreadSafeRandom.Next());
        }

        // The strong probable-prime check to base a: with n - 1 = 2^s * t and t odd, a^t is 1 or
        // reaches n - 1 within s squarings.
        static bool IsStrongProbablePrime(BigInteger a, BigInteger n)
        {
            BigInteger nMinusOne = n - 1;
            int s = nMinusOne.trailingZeroBits();
            BigInteger b = a.ModPow(nMinusOne >> s, n);
            if (b.IsOne)
                return true;
            for (int j = 0; j < s; ++j)
            {
                if (b == nMinusOne)
                    return true;
                b = (b * b) % n;
            }
            return false;
        }
    }
}
