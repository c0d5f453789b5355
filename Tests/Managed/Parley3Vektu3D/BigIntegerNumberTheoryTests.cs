using System;
using System.Collections.Generic;
using System.Linq;
using Parley.SocketServer.Numeric;
using VektuTesting;
using VektuTests.Parley;
using Exact = System.Numerics.BigInteger;

namespace ParleyTests
{
    public class BigIntegerNumberTheoryTests
    {
        static BigInteger Big(Exact value)
        {
            return Numbers.FromExact(value);
        }

        static Exact OracleModPow(Exact value, Exact exponent, Exact modulus)
        {
            return Numbers.FromMagnitude(CryptoOracle.ModExp(Numbers.Magnitude(value), Numbers.Magnitude(exponent),
                                                             Numbers.Magnitude(modulus)));
        }

        // A random modulus of 1 to 34 words, at least 2.
        static Exact NextModulus(Random random)
        {
            return Exact.Max(2, Numbers.Next(random, 34 * 32, false));
        }

        [Test]
        public void ModPowAgreesWithOpenSsl()
        {
            var random = new Random(21);
            for (int i = 0; i < 80; ++i)
            {
                Exact modulus = NextModulus(random);
                Exact value = Numbers.Next(random, random.Next(2) == 0 ? 2239 : 64, false);
                Exact exponent = Numbers.Next(random, random.Next(4) == 0 ? 1024 : 160, false);
                string row = value + " ^ " + exponent + " mod " + modulus;
                Exact expected = OracleModPow(value, exponent, modulus);
                Numbers.AreEqual(expected, Big(value).ModPow(Big(exponent), Big(modulus)), row);
                // A negative base gives the negated power for an odd exponent; a negative modulus
                // acts as its absolute value.
                Exact negated = exponent.IsEven ? expected : -expected;
                Numbers.AreEqual(negated, Big(-value).ModPow(Big(exponent), Big(modulus)), "negative base " + row);
                Numbers.AreEqual(expected, Big(value).ModPow(Big(exponent), Big(-modulus)), "negative modulus " + row);
            }
        }

        [Test]
        public void ModPowOfEdgeValues()
        {
            Exact wideModulus = (Exact.One << (34 * 32 - 1)) + 12345;
            var rows = new[]
            {
                new {Name = "3^0 mod 1", Value = 3, Exponent = 0, Modulus = Big(1), Expected = Exact.One},
                new {Name = "3^0 mod 7", Value = 3, Exponent = 0, Modulus = Big(7), Expected = Exact.One},
                new {Name = "0^5 mod 7", Value = 0, Exponent = 5, Modulus = Big(7), Expected = Exact.Zero},
                new {Name = "6^3 mod 7, the square reaching 1", Value = 6, Exponent = 3, Modulus = Big(7), Expected = new Exact(6)},
                new {Name = "(-2)^3 mod 5", Value = -2, Exponent = 3, Modulus = Big(5), Expected = new Exact(-3)},
                new {Name = "(-2)^2 mod 5", Value = -2, Exponent = 2, Modulus = Big(5), Expected = new Exact(4)},
                new {Name = "2^3 mod -5", Value = 2, Exponent = 3, Modulus = Big(-5), Expected = new Exact(3)},
                new {Name = "a 34-word modulus", Value = 3, Exponent = 1000, Modulus = Big(wideModulus),
                     Expected = Exact.ModPow(3, 1000, wideModulus)},
            };
            foreach (var row in rows)
                Numbers.AreEqual(row.Expected, ((BigInteger)row.Value).ModPow(row.Exponent, row.Modulus), row.Name);
        }

        [Test]
        public void BarrettReductionAgreesWithTheRemainder()
        {
            var random = new Random(22);
            for (int i = 0; i < 300; ++i)
            {
                Exact modulus = NextModulus(random);
                BigInteger n = Big(modulus);
                int k = n.wordCount;
                // Below 2^(64k), or for the widest moduli below n^2, as the modular power asks.
                Exact x = k < 34 ? Numbers.Next(random, 64 * k, false) % (Exact.One << (64 * k))
                                 : Numbers.Next(random, 2176, false) % (modulus * modulus);
                Numbers.AreEqual(x % modulus, BigInteger.BarrettReduction(Big(x), n, BigInteger.BarrettConstant(n)),
                                 x + " mod " + modulus);
            }
        }

        [Test]
        public void GcdInverseAndJacobiAgreeWithOpenSsl()
        {
            var random = new Random(23);
            for (int i = 0; i < 300; ++i)
            {
                Exact a = Numbers.Next(random, random.Next(2) == 0 ? 1000 : 64);
                Exact b = Numbers.Next(random, random.Next(2) == 0 ? 1000 : 64);
                Exact common = random.Next(3) == 0 ? random.Next(2, 1000) : 1;
                a *= common;
                b *= common;
                string row = a + " and " + b;
                Numbers.AreEqual(Exact.GreatestCommonDivisor(a, b), Big(a).gcd(Big(b)), "gcd of " + row);

                Exact value = Exact.Abs(a);
                Exact modulus = Exact.Max(2, Exact.Abs(b));
                byte[] inverse = CryptoOracle.ModInverse(Numbers.Magnitude(value), Numbers.Magnitude(modulus));
                if (inverse != null)
                    Numbers.AreEqual(Numbers.FromMagnitude(inverse), Big(value).modInverse(Big(modulus)),
                                     "inverse of " + value + " mod " + modulus);
                else
                    Numbers.Fails(typeof(ArithmeticException), () => Big(value).modInverse(Big(modulus)), "no inverse",
                                  "no inverse of " + value + " mod " + modulus);

                Exact odd = Exact.Abs(b) | 1;
                Assert.AreEqual(CryptoOracle.Kronecker(Numbers.Magnitude(Exact.Abs(a)), a.Sign < 0, Numbers.Magnitude(odd)),
                                BigInteger.Jacobi(Big(a), Big(odd)), "Jacobi of " + a + " over " + odd);
            }
        }

        [Test]
        public void NumberTheoryOfEdgeValues()
        {
            var rows = new[]
            {
                new {Name = "gcd(-12, 18)", Value = (Func<BigInteger>)(() => ((BigInteger)(-12)).gcd(18)), Expected = new Exact(6)},
                new {Name = "gcd(0, 7)", Value = (Func<BigInteger>)(() => new BigInteger().gcd(7)), Expected = new Exact(7)},
                new {Name = "gcd(0, 0)", Value = (Func<BigInteger>)(() => new BigInteger().gcd(0)), Expected = Exact.Zero},
                new {Name = "3 mod 7 inverted", Value = (Func<BigInteger>)(() => ((BigInteger)3).modInverse(7)), Expected = new Exact(5)},
                new {Name = "1 mod 7 inverted", Value = (Func<BigInteger>)(() => ((BigInteger)1).modInverse(7)), Expected = Exact.One},
                new {Name = "8 mod 7 inverted", Value = (Func<BigInteger>)(() => ((BigInteger)8).modInverse(7)), Expected = Exact.One},
                new {Name = "-3 mod 7 inverted", Value = (Func<BigInteger>)(() => ((BigInteger)(-3)).modInverse(7)), Expected = new Exact(2)},
                new {Name = "sqrt 0", Value = (Func<BigInteger>)(() => new BigInteger().sqrt()), Expected = Exact.Zero},
                new {Name = "sqrt 15", Value = (Func<BigInteger>)(() => ((BigInteger)15).sqrt()), Expected = new Exact(3)},
                new {Name = "sqrt 16", Value = (Func<BigInteger>)(() => ((BigInteger)16).sqrt()), Expected = new Exact(4)},
                new {Name = "sqrt 2^64", Value = (Func<BigInteger>)(() => (((BigInteger)1) << 64).sqrt()), Expected = Exact.One << 32},
                new {Name = "sqrt -5", Value = (Func<BigInteger>)(() => ((BigInteger)(-5)).sqrt()), Expected = Exact.Zero},
            };
            foreach (var row in rows)
                Numbers.AreEqual(row.Expected, row.Value(), row.Name);

            var symbols = new[]
            {
                new {A = 2, B = 7, Expected = 1},
                new {A = 3, B = 7, Expected = -1},
                new {A = 0, B = 7, Expected = 0},
                new {A = -1, B = 7, Expected = -1},
                new {A = 30, B = 7, Expected = 1},
                new {A = 5, B = 1, Expected = 1},
            };
            foreach (var row in symbols)
                Assert.AreEqual(row.Expected, BigInteger.Jacobi(row.A, row.B), "Jacobi(" + row.A + ", " + row.B + ")");

            var random = new Random(24);
            for (int i = 0; i < 60; ++i)
            {
                Exact value = Numbers.Next(random, 2238, false);
                Exact root = Numbers.ToExact(Big(value).sqrt());
                Assert.IsTrue(root * root <= value && (root + 1) * (root + 1) > value, "square root of " + value);
            }
        }

        // U and V of the Lucas sequences, step by step with exact arithmetic, reduced mod n at the end.
        static Exact[] NaiveLucas(Exact P, Exact Q, int k, Exact n)
        {
            Exact u0 = 0, u1 = 1, v0 = 2, v1 = P;
            for (int i = 0; i < k; ++i)
            {
                Exact u2 = (P * u1 - Q * u0) % n;
                Exact v2 = (P * v1 - Q * v0) % n;
                u0 = u1;
                u1 = u2;
                v0 = v1;
                v1 = v2;
            }
            return new[] {u0, v0, Exact.ModPow(Q, k, n)};
        }

        static bool Congruent(Exact a, Exact b, Exact n)
        {
            return ((a - b) % n).IsZero;
        }

        [Test]
        public void LucasSequencesMatchTheirRecurrence()
        {
            BigInteger[] fibonacci = BigInteger.LucasSequence(1, -1, 10, 1000);
            Assert.AreSequenceEqual(new[] {"55", "123", "1"}, fibonacci.Select(v => v.ToString()).ToArray(),
                                    "the tenth Fibonacci and Lucas numbers");
            Assert.AreSequenceEqual(new[] {"0", "2", "1"},
                                    BigInteger.LucasSequence(3, 5, 0, 11).Select(v => v.ToString()).ToArray(), "k = 0");

            var random = new Random(25);
            for (int i = 0; i < 80; ++i)
            {
                Exact n = Numbers.Next(random, 100, false) + 3;
                Exact P = Numbers.Next(random, 40);
                Exact Q = Numbers.Next(random, 40);
                int k = random.Next(1, 600);
                Exact[] expected = NaiveLucas(P, Q, k, n);
                BigInteger[] actual = BigInteger.LucasSequence(Big(P), Big(Q), k, Big(n));
                string row = "P " + P + ", Q " + Q + ", k " + k + ", n " + n;
                for (int j = 0; j < 3; ++j)
                {
                    Exact entry = Numbers.ToExact(actual[j]);
                    Assert.IsTrue(Exact.Abs(entry) < n && Congruent(expected[j], entry, n),
                                  row + ": entry " + j + " is " + entry + ", not " + expected[j]);
                }
            }
        }

        [Test]
        public void PrimalityVerdictsOfKnownValues()
        {
            Exact mersenne61 = (Exact.One << 61) - 1;
            var rows = new[]
            {
                new {Name = "2", Value = new Exact(2), Prime = true, Lucas = true},
                new {Name = "3", Value = new Exact(3), Prime = true, Lucas = true},
                new {Name = "5", Value = new Exact(5), Prime = true, Lucas = true},
                new {Name = "1999", Value = new Exact(1999), Prime = true, Lucas = true},
                new {Name = "2003", Value = new Exact(2003), Prime = true, Lucas = true},
                new {Name = "-2003", Value = new Exact(-2003), Prime = true, Lucas = true},
                new {Name = "2^61 - 1", Value = mersenne61, Prime = true, Lucas = true},
                new {Name = "0", Value = Exact.Zero, Prime = false, Lucas = false},
                new {Name = "1", Value = Exact.One, Prime = false, Lucas = false},
                new {Name = "4", Value = new Exact(4), Prime = false, Lucas = false},
                new {Name = "9, a square", Value = new Exact(9), Prime = false, Lucas = false},
                new {Name = "15", Value = new Exact(15), Prime = false, Lucas = false},
                new {Name = "25", Value = new Exact(25), Prime = false, Lucas = false},
                new {Name = "49", Value = new Exact(49), Prime = false, Lucas = false},
                new {Name = "2209, a square", Value = new Exact(2209), Prime = false, Lucas = false},
                new {Name = "561, a Carmichael number", Value = new Exact(561), Prime = false, Lucas = false},
                new {Name = "1999 * 2003", Value = new Exact(1999 * 2003), Prime = false, Lucas = false},
                new {Name = "5777, a strong Lucas pseudoprime", Value = new Exact(5777), Prime = false, Lucas = true},
                new {Name = "10877, a strong Lucas pseudoprime", Value = new Exact(10877), Prime = false, Lucas = true},
            };
            foreach (var row in rows)
            {
                BigInteger value = Big(row.Value);
                Assert.AreEqual(row.Prime, value.isProbablePrime(), "isProbablePrime() of " + row.Name);
                Assert.AreEqual(row.Prime, value.isProbablePrime(20), "isProbablePrime(20) of " + row.Name);
                Assert.AreEqual(row.Lucas, value.LucasStrongTest(), "LucasStrongTest of " + row.Name);
                Assert.AreEqual(row.Prime, value.RabinMillerTest(20), "RabinMillerTest of " + row.Name);
                Assert.AreEqual(row.Prime, value.SolovayStrassenTest(40), "SolovayStrassenTest of " + row.Name);
                // 561 passes Fermat's test for every base coprime to it.
                if (row.Value != 561)
                    Assert.AreEqual(row.Prime, value.FermatLittleTest(20), "FermatLittleTest of " + row.Name);
            }
            Assert.IsTrue(((BigInteger)(2003 * 2011)).isProbablePrime(0), "no trial after trial division");
            Assert.IsTrue(((BigInteger)(2003 * 2011)).RabinMillerTest(0), "no trial at all");
        }

        [Test]
        public void PrimalityAgreesWithOpenSsl()
        {
            var random = new Random(26);
            int primes = 0;
            for (int i = 0; i < 150; ++i)
            {
                Exact candidate = Numbers.Next(random, 40 + 32 * (i % 8), false) | 1;
                if (i % 3 == 0)
                    candidate = Numbers.FromMagnitude(BigInteger.genPseudoPrime(64 + i / 2, 5, random).GetBytes());
                bool prime = CryptoOracle.CheckPrime(Numbers.Magnitude(candidate));
                primes += prime ? 1 : 0;
                BigInteger value = Big(candidate);
                Assert.AreEqual(prime, value.isProbablePrime(), "isProbablePrime() of " + candidate);
                Assert.AreEqual(prime, value.isProbablePrime(10), "isProbablePrime(10) of " + candidate);
            }
            Assert.IsTrue(primes >= 50, "the table holds primes: " + primes);
            foreach (int bits in new[] {768, 1024})
                Assert.IsTrue(new BigInteger(CryptoOracle.GroupPrime(bits)).isProbablePrime(), bits + "-bit group prime");
        }

        [Test]
        public void RandomValuesHaveExactlyTheirBits()
        {
            var rows = new[] {1, 2, 31, 32, 33, 160, 1000, 2239, 2240};
            var source = new Random(27);
            foreach (int bits in rows)
            {
                var value = new BigInteger();
                value.genRandomBits(bits, source);
                Assert.AreEqual(bits, value.bitCount(), bits + " bits");
                Numbers.IsNormalised(value, bits + " bits");
                Assert.AreEqual(bits == 2240, Numbers.ToExact(value).Sign < 0, bits + " bits: sign");
            }
            var one = new BigInteger();
            one.genRandomBits(1, source);
            Numbers.AreEqual(Exact.One, one, "one bit");
            var thirtyThree = new BigInteger();
            thirtyThree.genRandomBits(33, source);
            Assert.AreEqual(2, thirtyThree.wordCount, "33 bits take two words");

            var first = new BigInteger();
            var again = new BigInteger();
            first.genRandomBits(500, new Random(5));
            again.genRandomBits(500, new Random(5));
            Assert.IsTrue(first == again, "the caller's generator decides the value");

            var drawn = new HashSet<string>();
            for (int i = 0; i < 20; ++i)
            {
                BigInteger secret = BigInteger.GenerateRandom(160);
                Assert.AreEqual(160, secret.bitCount(), "bit 159 is the top bit");
                drawn.Add(secret.ToString());
            }
            Assert.AreEqual(20, drawn.Count, "every secure draw differs");

            BigInteger pseudoPrime = BigInteger.genPseudoPrime(96, 10, new Random(6));
            Assert.AreEqual(96, pseudoPrime.bitCount(), "a 96-bit probable prime");
            Assert.IsTrue(CryptoOracle.CheckPrime(pseudoPrime.GetBytes()), "which is prime");
            Numbers.AreEqual(new Exact(3), BigInteger.genPseudoPrime(2, 1, source), "the only odd 2-bit prime");

            BigInteger composite = 2 * 3 * 5 * 7 * 11 * 13;
            BigInteger coPrime = composite.genCoPrime(40, source);
            Assert.AreEqual(40, coPrime.bitCount(), "a 40-bit co-prime");
            Assert.IsTrue(coPrime.gcd(composite).IsOne, "which shares no factor");
            Numbers.AreEqual(Exact.One, new BigInteger().genCoPrime(1, source), "1 is the one value coprime to 0");
        }

        [Test]
        public void EachPrimalityTestDrawsBasesOfItsOwn()
        {
            Random a = BigInteger.TrialGenerator();
            Random b = BigInteger.TrialGenerator();
            double[] first = Enumerable.Range(0, 4).Select(i => a.NextDouble()).ToArray();
            double[] second = Enumerable.Range(0, 4).Select(i => b.NextDouble()).ToArray();
            Assert.IsFalse(first.SequenceEqual(second), "two tests in one clock tick draw other bases");
        }

        [Test]
        public void NumberTheoryFailuresNameTheirCause()
        {
            BigInteger minimum = Numbers.FromExact(Numbers.Minimum);
            BigInteger wide = Big((Exact.One << (35 * 32 - 1)) + 1);
            BigInteger widePrime = new BigInteger(CryptoOracle.GroupPrime(1536));
            BigInteger seven = 7;
            BigInteger[] operands = {minimum, wide, widePrime, seven};
            BigInteger[] copies = operands.Select(Numbers.Copy).ToArray();
            var source = new Random(28);
            Exact square2239 = (Exact.One << 2238) + 1;
            var rows = new[]
            {
                new {Name = "negative exponent", Act = (Action)(() => seven.ModPow(-1, 5)),
                     Kind = typeof(ArithmeticException), Fragment = "positive exponents"},
                new {Name = "35-word modulus", Act = (Action)(() => seven.ModPow(3, wide)), Kind = typeof(IndexOutOfRangeException), Fragment = "34"},
                new {Name = "35-word Lucas modulus", Act = (Action)(() => BigInteger.LucasSequence(1, -1, 5, wide)),
                     Kind = typeof(IndexOutOfRangeException), Fragment = "34"},
                new {Name = "a 48-word prime reaching its modular power", Act = (Action)(() => widePrime.isProbablePrime()),
                     Kind = typeof(IndexOutOfRangeException), Fragment = "34"},
                new {Name = "zero modulus", Act = (Action)(() => seven.ModPow(3, 0)), Kind = typeof(DivideByZeroException), Fragment = (string)null},
                new {Name = "zero Lucas modulus", Act = (Action)(() => BigInteger.LucasSequence(1, -1, 5, 0)),
                     Kind = typeof(DivideByZeroException), Fragment = (string)null},
                new {Name = "2 mod 4 inverted", Act = (Action)(() => ((BigInteger)2).modInverse(4)),
                     Kind = typeof(ArithmeticException), Fragment = "no inverse"},
                new {Name = "0 mod 7 inverted", Act = (Action)(() => new BigInteger().modInverse(seven)),
                     Kind = typeof(ArithmeticException), Fragment = "no inverse"},
                new {Name = "modulus 1 inverted", Act = (Action)(() => seven.modInverse(1)),
                     Kind = typeof(ArgumentException), Fragment = "modulus"},
                new {Name = "Jacobi over 8", Act = (Action)(() => BigInteger.Jacobi(1, 8)), Kind = typeof(ArgumentException), Fragment = "odd"},
                new {Name = "Jacobi over -3", Act = (Action)(() => BigInteger.Jacobi(1, -3)), Kind = typeof(ArgumentException), Fragment = "odd"},
                new {Name = "even Lucas index", Act = (Action)(() =>
                         BigInteger.LucasSequenceHelper(1, -1, 4, seven, BigInteger.BarrettConstant(seven), 0)),
                     Kind = typeof(ArgumentException), Fragment = "odd"},
                new {Name = "negative Lucas index", Act = (Action)(() => BigInteger.LucasSequence(1, -1, -2, seven)),
                     Kind = typeof(ArgumentException), Fragment = "negative"},
                new {Name = "2241 random bits", Act = (Action)(() => new BigInteger().genRandomBits(2241, source)),
                     Kind = typeof(ArithmeticException), Fragment = "capacity"},
                new {Name = "2241 secure bits", Act = (Action)(() => BigInteger.GenerateRandom(2241)),
                     Kind = typeof(ArithmeticException), Fragment = "capacity"},
                new {Name = "0 random bits", Act = (Action)(() => new BigInteger().genRandomBits(0, source)),
                     Kind = typeof(IndexOutOfRangeException), Fragment = "positive"},
                new {Name = "-1 secure bits", Act = (Action)(() => BigInteger.GenerateRandom(-1)), Kind = typeof(IndexOutOfRangeException), Fragment = "positive"},
                new {Name = "0-bit probable prime", Act = (Action)(() => BigInteger.genPseudoPrime(0, 1, source)),
                     Kind = typeof(IndexOutOfRangeException), Fragment = "positive"},
                new {Name = "1-bit probable prime", Act = (Action)(() => BigInteger.genPseudoPrime(1, 1, source)),
                     Kind = typeof(ArgumentException), Fragment = "single bit"},
                new {Name = "co-prime to zero", Act = (Action)(() => new BigInteger().genCoPrime(8, source)),
                     Kind = typeof(ArgumentException), Fragment = "zero"},
                new {Name = "2241-bit co-prime", Act = (Action)(() => seven.genCoPrime(2241, source)),
                     Kind = typeof(ArithmeticException), Fragment = "capacity"},
                new {Name = "square root of 2239 bits", Act = (Action)(() => Big(square2239).sqrt()),
                     Kind = typeof(ArithmeticException), Fragment = "multiplication"},
                new {Name = "power of -2^2239", Act = (Action)(() => minimum.ModPow(3, seven)), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "gcd of -2^2239", Act = (Action)(() => minimum.gcd(seven)), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "test of -2^2239", Act = (Action)(() => minimum.RabinMillerTest(3)), Kind = typeof(ArithmeticException), Fragment = "negation"},
            };
            foreach (var row in rows)
            {
                Numbers.Fails(row.Kind, row.Act, row.Fragment, row.Name);
                for (int i = 0; i < operands.Length; ++i)
                    Numbers.AreSameWords(copies[i], operands[i], row.Name + ": operand " + i);
            }
        }
    }
}
