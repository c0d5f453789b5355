using System;
using System.Text;

namespace Parley.SocketServer.Numeric
{
    // The value as text in a radix, as two's-complement hexadecimal words and as big-endian bytes.
    public partial class BigInteger
    {
        // Digits 0-9 and A-Z (any case) in the radix, after an optional minus sign; white space
        // around the text is ignored.
        public BigInteger(string text, int radix) : this()
        {
            if (text == null)
                throw new ArgumentNullException("text");
            text = text.ToUpperInvariant().Trim();
            if (text.Length == 0)
                throw new IndexOutOfRangeException("The text holds no digits.");
            bool minus = text[0] == '-';
            int first = minus ? 1 : 0;
            // Leading zeros add nothing; letting them grow the running multiplier would overflow
            // it on a long run of them although the value is small.
            int significant = first;
            while (significant < text.Length - 1 && text[significant] == '0')
                ++significant;

            BigInteger result = new BigInteger();
            BigInteger multiplier = 1;
            for (int i = text.Length - 1; i >= first; --i)
            {
                int digit = DigitValue(text[i]);
                if (digit < 0 || digit >= radix)
                    throw new ArithmeticException("Invalid text: '" + text[i] + "' is no digit in radix " + radix + ".");
                if (i < significant)
                    continue;
                result = result + multiplier * (minus ? -digit : digit);
                if (i > significant)
                    multiplier = multiplier * radix;
            }
            if (minus && !result.IsNegative)
                throw new ArithmeticException("Negative underflow in construction: the text's value is not negative.");
            if (!minus && result.IsNegative)
                throw new ArithmeticException("Positive overflow in construction: the text's value leaves the range.");
            Array.Copy(result.words, words, maxWords);
            wordCount = result.wordCount;
        }

        // 0-9 and A-Z as 0-35; -1 for any other character.
        static int DigitValue(char symbol)
        {
            if (symbol >= '0' && symbol <= '9')
                return symbol - '0';
            if (symbol >= 'A' && symbol <= 'Z')
                return symbol - 'A' + 10;
            return -1;
        }

        public override string ToString()
        {
            return ToString(10);
        }

        public string ToString(int radix)
        {
            if (radix < 2 || radix > 36)
                throw new ArgumentException("The radix " + radix + " lies outside 2 to 36.", "radix");
            bool negative = IsNegative;
            BigInteger rest = negative && !IsMinimum ? -this : this;
            if (rest.IsZero)
                return "0";
            var digits = new StringBuilder();
            BigInteger divisor = radix;
            while (!rest.IsZero)
            {
                BigInteger quotient, remainder;
                singleByteDivide(rest, divisor, out quotient, out remainder);
                uint digit = remainder.words[0];
                digits.Append((char)(digit < 10 ? '0' + digit : 'A' + digit - 10));
                rest = quotient;
            }
            if (negative)
                digits.Append('-');
            char[] text = digits.ToString().ToCharArray();
            Array.Reverse(text);
            return new string(text);
        }

        // The top word without leading zeros, then every lower word as eight digits; a negative
        // value shows all 70 words of its two's complement.
        public string ToHexString()
        {
            var text = new StringBuilder(words[wordCount - 1].ToString("X"));
            for (int i = wordCount - 2; i >= 0; --i)
                text.Append(words[i].ToString("X8"));
            return text.ToString();
        }

        // The minimal big-endian bytes: empty for zero, 280 bytes for a negative value.
        public byte[] GetBytes()
        {
            int bits = bitCount();
            var bytes = new byte[bits / 8 + (bits % 8 != 0 ? 1 : 0)];
            int next = 0;
            uint top = words[wordCount - 1];
            for (int shift = 24; shift >= 0; shift -= 8)
                if (next > 0 || (byte)(top >> shift) != 0)
                    bytes[next++] = (byte)(top >> shift);
            for (int i = wordCount - 2; i >= 0; --i)
                for (int shift = 24; shift >= 0; shift -= 8)
                    bytes[next++] = (byte)(words[i] >> shift);
            return bytes;
        }
    }
}
