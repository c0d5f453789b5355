using System;
using System.Linq;
using Parley.SocketServer.Numeric;
using VektuTesting;
using Exact = System.Numerics.BigInteger;

namespace ParleyTests
{
    public class BigIntegerTests
    {
        const int randomPairs = 400;

        static readonly Exact twoTo2238 = Exact.One << 2238;

        static BigInteger Minimum()
        {
            return Numbers.FromExact(Numbers.Minimum);
        }

        static BigInteger Maximum()
        {
            return Numbers.FromExact(Numbers.Maximum);
        }

        static byte[] Filled(int count, byte value, byte first)
        {
            byte[] bytes = Enumerable.Repeat(value, count).ToArray();
            bytes[0] = first;
            return bytes;
        }

        [Test]
        public void ConstructorsAndConversionsBuildTheirValues()
        {
            var copied = new BigInteger(-77L);
            var rows = new[]
            {
                new {Name = "default", Value = new BigInteger(), Expected = Exact.Zero},
                new {Name = "long -1", Value = new BigInteger(-1L), Expected = Exact.MinusOne},
                new {Name = "long minimum", Value = new BigInteger(long.MinValue), Expected = new Exact(long.MinValue)},
                new {Name = "ulong maximum", Value = new BigInteger(ulong.MaxValue), Expected = new Exact(ulong.MaxValue)},
                new {Name = "copy", Value = new BigInteger(copied), Expected = new Exact(-77)},
                new {Name = "decimal text", Value = new BigInteger("  -1234567890123456789012345 ", 10),
                     Expected = Exact.Parse("-1234567890123456789012345")},
                new {Name = "lower-case hex", Value = new BigInteger("ff", 16), Expected = new Exact(255)},
                new {Name = "radix 36", Value = new BigInteger("Zz", 36), Expected = new Exact(35 * 36 + 35)},
                new {Name = "radix above 36 takes every symbol", Value = new BigInteger("Z", 40), Expected = new Exact(35)},
                new {Name = "text 0", Value = new BigInteger("0", 10), Expected = Exact.Zero},
                new {Name = "700 leading zeros", Value = new BigInteger(new string('0', 700) + "42", 10),
                     Expected = new Exact(42)},
                new {Name = "minus and leading zeros", Value = new BigInteger("-" + new string('0', 700) + "42", 10),
                     Expected = new Exact(-42)},
                new {Name = "-2^2239 as text", Value = new BigInteger(Numbers.Minimum.ToString(), 10),
                     Expected = Numbers.Minimum},
                new {Name = "bytes 01 00", Value = new BigInteger(new byte[] {1, 0}), Expected = new Exact(256)},
                new {Name = "leading zero bytes", Value = new BigInteger(new byte[] {0, 0, 0, 0, 0, 1}), Expected = Exact.One},
                new {Name = "no bytes", Value = new BigInteger(new byte[0]), Expected = Exact.Zero},
                new {Name = "first bytes only", Value = new BigInteger(new byte[] {1, 2, 3, 4, 5}, 2), Expected = new Exact(0x0102)},
                new {Name = "280 bytes 80 00 ...", Value = new BigInteger(Filled(280, 0, 0x80)), Expected = Numbers.Minimum},
                new {Name = "280 bytes FF", Value = new BigInteger(Filled(280, 0xFF, 0xFF)), Expected = Exact.MinusOne},
                new {Name = "words", Value = new BigInteger(new uint[] {1, 0}), Expected = Exact.One << 32},
                new {Name = "no words", Value = new BigInteger(new uint[0]), Expected = Exact.Zero},
                new {Name = "implicit int", Value = (BigInteger)(-5), Expected = new Exact(-5)},
                new {Name = "implicit uint", Value = (BigInteger)uint.MaxValue, Expected = new Exact(uint.MaxValue)},
                new {Name = "implicit long", Value = (BigInteger)(-(1L << 40)), Expected = new Exact(-(1L << 40))},
                new {Name = "implicit ulong", Value = (BigInteger)(1UL << 63), Expected = new Exact(1UL << 63)},
            };
            foreach (var row in rows)
                Numbers.AreEqual(row.Expected, row.Value, row.Name);
            Assert.AreEqual(2, new BigInteger(ulong.MaxValue).wordCount, "two words of all ones");
            Assert.AreEqual(70, new BigInteger(-1L).wordCount, "-1 fills every word");
            Assert.IsTrue(new BigInteger(-1L) == -new BigInteger(1L), "-1 is the negation of 1");
        }

        [Test]
        public void ConstructionFailuresNameTheirCause()
        {
            string twoTo2239 = (Exact.One << 2239).ToString();
            var rows = new[]
            {
                new {Name = "blank text", Act = (Action)(() => new BigInteger("  \t ", 10)),
                     Kind = typeof(IndexOutOfRangeException), Fragment = "no digits"},
                new {Name = "inner space", Act = (Action)(() => new BigInteger("1 2", 10)),
                     Kind = typeof(ArithmeticException), Fragment = "invalid text"},
                new {Name = "plus sign", Act = (Action)(() => new BigInteger("+5", 10)),
                     Kind = typeof(ArithmeticException), Fragment = "invalid text"},
                new {Name = "digit not below the radix", Act = (Action)(() => new BigInteger("102", 2)),
                     Kind = typeof(ArithmeticException), Fragment = "invalid text"},
                new {Name = "radix 0 takes nothing", Act = (Action)(() => new BigInteger("0", 0)),
                     Kind = typeof(ArithmeticException), Fragment = "invalid text"},
                new {Name = "lone minus", Act = (Action)(() => new BigInteger("-", 10)),
                     Kind = typeof(ArithmeticException), Fragment = "negative underflow"},
                new {Name = "minus zero", Act = (Action)(() => new BigInteger("-000", 10)),
                     Kind = typeof(ArithmeticException), Fragment = "negative underflow"},
                new {Name = "2^2239", Act = (Action)(() => new BigInteger(twoTo2239, 10)),
                     Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "-2^2239 - 1", Act = (Action)(() => new BigInteger((Numbers.Minimum - 1).ToString(), 10)),
                     Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "281 bytes", Act = (Action)(() => new BigInteger(new byte[281])),
                     Kind = typeof(ArithmeticException), Fragment = "too long"},
                new {Name = "length past the bytes", Act = (Action)(() => new BigInteger(new byte[4], 5)),
                     Kind = typeof(ArithmeticException), Fragment = "too long"},
                new {Name = "71 words", Act = (Action)(() => new BigInteger(new uint[71])),
                     Kind = typeof(ArithmeticException), Fragment = "too long"},
                new {Name = "negative length", Act = (Action)(() => new BigInteger(new byte[4], -1)),
                     Kind = typeof(ArgumentOutOfRangeException), Fragment = (string)null},
                new {Name = "null text", Act = (Action)(() => new BigInteger((string)null, 10)),
                     Kind = typeof(ArgumentNullException), Fragment = (string)null},
                new {Name = "null bytes", Act = (Action)(() => new BigInteger((byte[])null)),
                     Kind = typeof(ArgumentNullException), Fragment = (string)null},
            };
            foreach (var row in rows)
                Numbers.Fails(row.Kind, row.Act, row.Fragment, row.Name);
        }

        // Each operation on random operands gives the exact result, or fails with an arithmetic
        // error exactly when the exact result leaves the range, and never changes its operands.
        static void AgreeOnRandomPairs(string name, Func<Exact, Exact, Exact> exact,
                                       Func<BigInteger, BigInteger, BigInteger> ours, int seed)
        {
            var random = new Random(seed);
            for (int i = 0; i < randomPairs; ++i)
            {
                Exact a = Numbers.Next(random);
                Exact b = Numbers.Next(random, random.Next(2) == 0 ? 2239 : 96);
                BigInteger x = Numbers.FromExact(a);
                BigInteger y = Numbers.FromExact(b);
                string row = name + " of " + a + " and " + b;
                Exact expected = exact(a, b);
                if (Numbers.InRange(expected))
                    Numbers.AreEqual(expected, ours(x, y), row);
                else
                    Assert.Throws<ArithmeticException>(() => ours(x, y), row);
                Numbers.AreEqual(a, x, row + ": first operand");
                Numbers.AreEqual(b, y, row + ": second operand");
            }
        }

        [Test]
        public void SumsDifferencesAndProductsAgreeWithExactArithmetic()
        {
            AgreeOnRandomPairs("sum", (a, b) => a + b, (x, y) => x + y, 1);
            AgreeOnRandomPairs("difference", (a, b) => a - b, (x, y) => x - y, 2);
            AgreeOnRandomPairs("product", (a, b) => a * b, (x, y) => x * y, 3);
            AgreeOnRandomPairs("increment", (a, b) => a + 1, (x, y) => ++x, 4);
            AgreeOnRandomPairs("decrement", (a, b) => a - 1, (x, y) => --x, 5);
            AgreeOnRandomPairs("negation", (a, b) => -a, (x, y) => -x, 6);
        }

        [Test]
        public void QuotientsAndRemaindersAgreeWithExactArithmetic()
        {
            // Divisors of one word take the short path, longer ones the long division.
            AgreeOnRandomPairs("quotient", (a, b) => b.IsZero ? 0 : Exact.Divide(a, b),
                               (x, y) => y == 0 ? 0 : x / y, 7);
            AgreeOnRandomPairs("remainder", (a, b) => b.IsZero ? 0 : Exact.Remainder(a, b),
                               (x, y) => y == 0 ? 0 : x % y, 8);
            var random = new Random(9);
            for (int i = 0; i < randomPairs; ++i)
            {
                Exact dividend = Numbers.Next(random);
                Exact divisor = (uint)random.Next() | 1u << random.Next(32);
                if (random.Next(2) == 0)
                    divisor = -divisor;
                BigInteger x = Numbers.FromExact(dividend);
                BigInteger y = Numbers.FromExact(divisor);
                string row = dividend + " by the one-word " + divisor;
                Numbers.AreEqual(Exact.Divide(dividend, divisor), x / y, "quotient of " + row);
                Numbers.AreEqual(Exact.Remainder(dividend, divisor), x % y, "remainder of " + row);
            }
            // Divisors of the full 70 words, with quotients of a few bits.
            for (int i = 0; i < randomPairs; ++i)
            {
                Exact divisor = (Exact.One << 2230) + Numbers.Next(random, 2230, false);
                Exact dividend = divisor * random.Next(1, 200) + Numbers.Next(random, 2230, false);
                BigInteger x = Numbers.FromExact(dividend);
                BigInteger y = Numbers.FromExact(divisor);
                Assert.AreEqual(70, y.wordCount, "a divisor of 70 words");
                Numbers.AreEqual(Exact.Divide(dividend, divisor), x / y, "wide quotient " + i);
                Numbers.AreEqual(Exact.Remainder(dividend, divisor), x % y, "wide remainder " + i);
            }
        }

        [Test]
        public void ShiftsAndBitwiseOperatorsWorkOnAllTheBits()
        {
            var random = new Random(11);
            for (int i = 0; i < randomPairs; ++i)
            {
                Exact a = Numbers.Next(random);
                int bits = random.Next(-40, 2300);
                BigInteger x = Numbers.FromExact(a);
                string row = a + " by " + bits;
                Numbers.AreEqual(bits <= 0 ? a : Numbers.Wrap(a << bits), x << bits, "left shift of " + row);
                Numbers.AreEqual(bits <= 0 ? a : a >> bits, x >> bits, "right shift of " + row);
                Numbers.AreEqual(a, x, "shifted operand of " + row);
            }
            AgreeOnRandomPairs("and", (a, b) => a & b, (x, y) => x & y, 12);
            AgreeOnRandomPairs("or", (a, b) => a | b, (x, y) => x | y, 13);
            AgreeOnRandomPairs("exclusive or", (a, b) => a ^ b, (x, y) => x ^ y, 14);
            AgreeOnRandomPairs("complement", (a, b) => -a - 1, (x, y) => ~x, 15);
        }

        [Test]
        public void ComparisonsTextsAndBytesAgreeWithExactValues()
        {
            var random = new Random(16);
            for (int i = 0; i < randomPairs; ++i)
            {
                Exact a = Numbers.Next(random);
                Exact b = random.Next(4) == 0 ? a : Numbers.Next(random);
                BigInteger x = Numbers.FromExact(a);
                BigInteger y = Numbers.FromExact(b);
                string row = a + " and " + b;
                Assert.AreEqual(a > b, x > y, "> of " + row);
                Assert.AreEqual(a < b, x < y, "< of " + row);
                Assert.AreEqual(a >= b, x >= y, ">= of " + row);
                Assert.AreEqual(a <= b, x <= y, "<= of " + row);
                Assert.AreEqual(a == b, x == y, "== of " + row);
                Assert.AreEqual(a != b, x != y, "!= of " + row);
                Assert.AreEqual(a == b, x.Equals(y), "Equals of " + row);
                if (a == b)
                    Assert.AreEqual(x.GetHashCode(), y.GetHashCode(), "hash of " + row);
                Numbers.AreEqual(a > b ? a : b, x.max(y), "max of " + row);
                Numbers.AreEqual(a < b ? a : b, x.min(y), "min of " + row);

                Assert.AreEqual(a.ToString(), x.ToString(), "decimal text of " + a);
                int radix = random.Next(2, 37);
                Numbers.AreEqual(a, new BigInteger(x.ToString(radix), radix), "radix " + radix + " text of " + a);
                if (a.Sign >= 0)
                {
                    Assert.AreEqual(Wire.Hex(Numbers.Magnitude(a)), Wire.Hex(x.GetBytes()), "bytes of " + a);
                    Numbers.AreEqual(a, new BigInteger(x.GetBytes()), "bytes read back of " + a);
                    Assert.AreEqual(BitLength(a), x.bitCount(), "bit count of " + a);
                }
                Numbers.AreEqual(Exact.Abs(a), x.abs(), "abs of " + a);
                Assert.AreEqual((int)(uint)(a & uint.MaxValue), x.IntValue(), "int value of " + a);
                Assert.AreEqual((long)(ulong)(a & ulong.MaxValue), x.LongValue(), "long value of " + a);
            }
        }

        [Test]
        public void EdgeValuesOfTheOperators()
        {
            BigInteger minimum = Minimum();
            BigInteger one = 1;
            var rows = new[]
            {
                new {Name = "(-7) / 2", Value = (Func<BigInteger>)(() => (BigInteger)(-7) / 2), Expected = new Exact(-3)},
                new {Name = "(-7) % 2", Value = (Func<BigInteger>)(() => (BigInteger)(-7) % 2), Expected = new Exact(-1)},
                new {Name = "7 / (-2)", Value = (Func<BigInteger>)(() => (BigInteger)7 / -2), Expected = new Exact(-3)},
                new {Name = "7 % (-2)", Value = (Func<BigInteger>)(() => (BigInteger)7 % -2), Expected = Exact.One},
                new {Name = "3 % 5", Value = (Func<BigInteger>)(() => (BigInteger)3 % 5), Expected = new Exact(3)},
                new {Name = "(-3) % 5", Value = (Func<BigInteger>)(() => (BigInteger)(-3) % 5), Expected = new Exact(-3)},
                new {Name = "-1 + 1", Value = (Func<BigInteger>)(() => (BigInteger)(-1) + 1), Expected = Exact.Zero},
                new {Name = "++(-1)", Value = (Func<BigInteger>)(() => { BigInteger v = -1; return ++v; }), Expected = Exact.Zero},
                new {Name = "--0", Value = (Func<BigInteger>)(() => { BigInteger v = 0; return --v; }), Expected = Exact.MinusOne},
                new {Name = "-2^2238 * 2", Value = (Func<BigInteger>)(() => Numbers.FromExact(-twoTo2238) * 2),
                     Expected = Numbers.Minimum},
                new {Name = "-2^2239 * 1", Value = (Func<BigInteger>)(() => minimum * 1), Expected = Numbers.Minimum},
                new {Name = "1 * -2^2239", Value = (Func<BigInteger>)(() => one * minimum), Expected = Numbers.Minimum},
                new {Name = "-2^2239 >> 0", Value = (Func<BigInteger>)(() => minimum >> 0),
                     Expected = Numbers.Minimum},
                new {Name = "1 << 2239", Value = (Func<BigInteger>)(() => one << 2239), Expected = Numbers.Minimum},
                new {Name = "1 << 2240", Value = (Func<BigInteger>)(() => one << 2240), Expected = Exact.Zero},
                new {Name = "1 << int.MaxValue", Value = (Func<BigInteger>)(() => one << int.MaxValue), Expected = Exact.Zero},
                new {Name = "-1 >> 5", Value = (Func<BigInteger>)(() => (BigInteger)(-1) >> 5), Expected = Exact.MinusOne},
                new {Name = "-8 >> 1", Value = (Func<BigInteger>)(() => (BigInteger)(-8) >> 1), Expected = new Exact(-4)},
                new {Name = "-5 >> 2240", Value = (Func<BigInteger>)(() => (BigInteger)(-5) >> 2240), Expected = Exact.MinusOne},
                new {Name = "5 >> 2240", Value = (Func<BigInteger>)(() => (BigInteger)5 >> 2240), Expected = Exact.Zero},
                new {Name = "5 << -3", Value = (Func<BigInteger>)(() => (BigInteger)5 << -3), Expected = new Exact(5)},
                new {Name = "-5 >> -3", Value = (Func<BigInteger>)(() => (BigInteger)(-5) >> -3), Expected = new Exact(-5)},
                new {Name = "~0", Value = (Func<BigInteger>)(() => ~new BigInteger()), Expected = Exact.MinusOne},
                new {Name = "~(-1)", Value = (Func<BigInteger>)(() => ~(BigInteger)(-1)), Expected = Exact.Zero},
                new {Name = "setBit(2239)", Value = (Func<BigInteger>)(() => { var v = new BigInteger(); v.setBit(2239); return v; }),
                     Expected = Numbers.Minimum},
                new {Name = "setBit(100)", Value = (Func<BigInteger>)(() => { var v = new BigInteger(); v.setBit(100); return v; }),
                     Expected = Exact.One << 100},
                new {Name = "unsetBit(64) of 2^64", Value = (Func<BigInteger>)(() => { BigInteger v = one << 64; v.unsetBit(64); return v; }),
                     Expected = Exact.Zero},
                new {Name = "unsetBit beyond the words", Value = (Func<BigInteger>)(() => { BigInteger v = 9; v.unsetBit(3000); return v; }),
                     Expected = new Exact(9)},
            };
            foreach (var row in rows)
                Numbers.AreEqual(row.Expected, row.Value(), row.Name);

            Assert.AreEqual(5, ((one << 32) + 5).IntValue(), "IntValue of 2^32 + 5");
            Assert.AreEqual(-1L, new BigInteger(-1L).LongValue(), "LongValue of -1");
            Assert.AreEqual(0, new BigInteger().bitCount(), "bits of zero");
            Assert.AreEqual(2240, new BigInteger(-1L).bitCount(), "bits of a negative value");
            Assert.AreEqual(9, ((BigInteger)256).bitCount(), "bits of 256");
            BigInteger same = 4;
            Assert.IsFalse(ReferenceEquals(same, same.max(4)), "max of equal values is a copy");
        }

        [Test]
        public void TextsAndBytesOfEdgeValues()
        {
            BigInteger minimum = Minimum();
            var texts = new[]
            {
                new {Name = "-255 in hex", Actual = ((BigInteger)(-255)).ToString(16), Expected = "-FF"},
                new {Name = "5 in binary", Actual = ((BigInteger)5).ToString(2), Expected = "101"},
                new {Name = "35 in radix 36", Actual = ((BigInteger)35).ToString(36), Expected = "Z"},
                new {Name = "zero", Actual = new BigInteger().ToString(), Expected = "0"},
                new {Name = "-2^2239 in decimal", Actual = minimum.ToString(), Expected = Numbers.Minimum.ToString()},
                new {Name = "-2^2239 in hex", Actual = minimum.ToString(16), Expected = "-8" + new string('0', 559)},
                new {Name = "hex words of 2^32", Actual = ((BigInteger)(1L << 32)).ToHexString(), Expected = "100000000"},
                new {Name = "hex words of 0", Actual = new BigInteger().ToHexString(), Expected = "0"},
                new {Name = "hex words of -1", Actual = new BigInteger(-1L).ToHexString(), Expected = new string('F', 560)},
            };
            foreach (var row in texts)
                Assert.AreEqual(row.Expected, row.Actual, row.Name);

            var bytes = new[]
            {
                new {Name = "zero", Value = new BigInteger(), Hex = ""},
                new {Name = "256", Value = (BigInteger)256, Hex = "01 00"},
                new {Name = "2^24 + 1", Value = (BigInteger)((1 << 24) + 1), Hex = "01 00 00 01"},
                new {Name = "2^32", Value = (BigInteger)(1L << 32), Hex = "01 00 00 00 00"},
                new {Name = "-1", Value = new BigInteger(-1L), Hex = string.Join(" ", Enumerable.Repeat("FF", 280).ToArray())},
                new {Name = "-2^2239", Value = minimum, Hex = "80 " + string.Join(" ", Enumerable.Repeat("00", 279).ToArray())},
            };
            foreach (var row in bytes)
                Wire.AreBytes(row.Hex, row.Value.GetBytes(), row.Name);

            BigInteger fromText = new BigInteger("123456789012345678901234567890", 10);
            BigInteger fromBytes = new BigInteger(fromText.GetBytes());
            Assert.AreEqual(fromText.GetHashCode(), fromBytes.GetHashCode(), "equal values hash alike");
            Assert.IsFalse(fromText.Equals("123456789012345678901234567890"), "a text is no big integer");
            Assert.IsFalse(fromText.Equals(null), "nor is null");
            Assert.IsFalse(fromText == null, "a value is not null");
            Assert.IsTrue((BigInteger)null == null, "null is null");
        }

        [Test]
        public void FailedOperationsNameTheirCauseAndLeaveTheirOperands()
        {
            BigInteger maximum = Maximum();
            BigInteger minimum = Minimum();
            BigInteger half = Numbers.FromExact(twoTo2238);
            BigInteger wide = Numbers.FromExact((Exact.One << 1140) - 1);
            BigInteger five = 5;
            BigInteger zero = 0;
            BigInteger[] operands = {maximum, minimum, half, wide, five, zero};
            BigInteger[] copies = operands.Select(Numbers.Copy).ToArray();
            var rows = new[]
            {
                new {Name = "max + 1", Act = (Func<object>)(() => maximum + 1), Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "1 + max", Act = (Func<object>)(() => 1 + maximum), Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "min - 1", Act = (Func<object>)(() => minimum - 1), Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "max - min", Act = (Func<object>)(() => maximum - minimum), Kind = typeof(ArithmeticException), Fragment = (string)null},
                new {Name = "++max", Act = (Func<object>)(() => { var v = maximum; return ++v; }), Kind = typeof(ArithmeticException), Fragment = "increment"},
                new {Name = "--min", Act = (Func<object>)(() => { var v = minimum; return --v; }), Kind = typeof(ArithmeticException), Fragment = "decrement"},
                new {Name = "-min", Act = (Func<object>)(() => -minimum), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "abs of min", Act = (Func<object>)(() => minimum.abs()), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "min / 2", Act = (Func<object>)(() => minimum / 2), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "min % 3", Act = (Func<object>)(() => minimum % 3), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "5 / min", Act = (Func<object>)(() => five / minimum), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "min / 0", Act = (Func<object>)(() => minimum / zero), Kind = typeof(ArithmeticException), Fragment = "negation"},
                new {Name = "2^2238 * 2", Act = (Func<object>)(() => half * 2), Kind = typeof(ArithmeticException), Fragment = "multiplication"},
                new {Name = "two 36-word values", Act = (Func<object>)(() => wide * wide), Kind = typeof(ArithmeticException), Fragment = "multiplication"},
                new {Name = "min * -1", Act = (Func<object>)(() => minimum * -1), Kind = typeof(ArithmeticException), Fragment = "multiplication"},
                new {Name = "max * max", Act = (Func<object>)(() => maximum * maximum), Kind = typeof(ArithmeticException), Fragment = "multiplication"},
                new {Name = "5 / 0", Act = (Func<object>)(() => five / zero), Kind = typeof(DivideByZeroException), Fragment = (string)null},
                new {Name = "0 / 0", Act = (Func<object>)(() => zero / zero), Kind = typeof(DivideByZeroException), Fragment = (string)null},
                new {Name = "5 % 0", Act = (Func<object>)(() => five % zero), Kind = typeof(DivideByZeroException), Fragment = (string)null},
                new {Name = "radix 1", Act = (Func<object>)(() => five.ToString(1)), Kind = typeof(ArgumentException), Fragment = "radix"},
                new {Name = "radix 37", Act = (Func<object>)(() => five.ToString(37)), Kind = typeof(ArgumentException), Fragment = "radix"},
                new {Name = "setBit(2240)", Act = (Func<object>)(() => { Numbers.Copy(five).setBit(2240); return null; }), Kind = typeof(IndexOutOfRangeException), Fragment = "2240"},
                new {Name = "null operand", Act = (Func<object>)(() => five + null), Kind = typeof(ArgumentNullException), Fragment = (string)null},
                new {Name = "null order", Act = (Func<object>)(() => five < null), Kind = typeof(ArgumentNullException), Fragment = (string)null},
            };
            foreach (var row in rows)
            {
                Numbers.Fails(row.Kind, () => row.Act(), row.Fragment, row.Name);
                for (int i = 0; i < operands.Length; ++i)
                    Numbers.AreSameWords(copies[i], operands[i], row.Name + ": operand " + i);
            }
        }

        static int BitLength(Exact value)
        {
            int bits = 0;
            for (; !value.IsZero; value >>= 1)
                ++bits;
            return bits;
        }
    }
}
