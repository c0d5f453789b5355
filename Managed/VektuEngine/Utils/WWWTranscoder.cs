using System;
using System.IO;
using System.Text;

namespace VektuEngine
{
    // Byte-level escaping for URLs ('%' escapes, '+' for space) and for the Q form of RFC 2047
    // encoded words ('=' escapes, '_' for space). Decoding reads either digit case; a malformed
    // escape decodes to '?', and one too close to the end is copied as it is.
    public class WWWTranscoder
    {
        static byte[] ucHexChars = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static byte[] lcHexChars = Encoding.ASCII.GetBytes("0123456789abcdef");

        static byte urlEscapeChar = (byte)'%';
        static byte urlSpace = (byte)'+';
        // '%', '+', '&' and '=' must stay escaped for bodies and URLs to decode back unchanged.
        static byte[] urlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");

        static byte qpEscapeChar = (byte)'=';
        static byte qpSpace = (byte)'_';
        // '=', '?' and '_' would end or corrupt an encoded word.
        static byte[] qpForbidden = Encoding.ASCII.GetBytes("&;=?\"'%+_");

        static WWWTranscoder()
        {
        }

        public WWWTranscoder()
        {
        }

        public static byte[] Byte2Hex(byte b, byte[] hexChars)
        {
            byte[] hex = new byte[2];
            hex[0] = hexChars[b >> 4];
            hex[1] = hexChars[b & 0xF];
            return hex;
        }

        public static string URLEncode(string toEncode)
        {
            return URLEncode(toEncode, Encoding.UTF8);
        }

        public static string URLEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(URLEncode(e.GetBytes(toEncode)));
        }

        public static byte[] URLEncode(byte[] toEncode)
        {
            return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string QPEncode(string toEncode)
        {
            return QPEncode(toEncode, Encoding.UTF8);
        }

        public static string QPEncode(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(QPEncode(e.GetBytes(toEncode)));
        }

        public static byte[] QPEncode(byte[] toEncode)
        {
            return Encode(toEncode, qpEscapeChar, qpSpace, qpForbidden, true);
        }

        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden,
                                    bool uppercase)
        {
            using (MemoryStream memStream = new MemoryStream(input.Length * 2))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    byte b = input[i];
                    if (b == 32)
                        memStream.WriteByte(space);
                    else if (b < 32 || b > 126 || ByteArrayContains(forbidden, b))
                    {
                        memStream.WriteByte(escapeChar);
                        memStream.Write(Byte2Hex(b, uppercase ? ucHexChars : lcHexChars), 0, 2);
                    }
                    else
                        memStream.WriteByte(b);
                }
                return memStream.ToArray();
            }
        }

        public static bool ByteArrayContains(byte[] array, byte b)
        {
            return Array.IndexOf(array, b) != -1;
        }

        public static string URLDecode(string toEncode)
        {
            return URLDecode(toEncode, Encoding.UTF8);
        }

        public static string URLDecode(string toEncode, Encoding e)
        {
            return e.GetString(URLDecode(Encoding.ASCII.GetBytes(toEncode)));
        }

        public static byte[] URLDecode(byte[] toEncode)
        {
            return Decode(toEncode, urlEscapeChar, urlSpace);
        }

        public static string QPDecode(string toEncode)
        {
            return QPDecode(toEncode, Encoding.UTF8);
        }

        public static string QPDecode(string toEncode, Encoding e)
        {
            return e.GetString(QPDecode(Encoding.ASCII.GetBytes(toEncode)));
        }

        public static byte[] QPDecode(byte[] toEncode)
        {
            return Decode(toEncode, qpEscapeChar, qpSpace);
        }

        public static byte Hex2Byte(byte[] b, int offset)
        {
            int result = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                int digit = b[i];
                if (digit >= '0' && digit <= '9')
                    digit -= '0';
                else if (digit >= 'A' && digit <= 'F')
                    digit -= 'A' - 10;
                else if (digit >= 'a' && digit <= 'f')
                    digit -= 'a' - 10;
                if (digit > 15)
                    return (byte)'?';
                result = result * 16 + digit;
            }
            return (byte)result;
        }

        public static byte[] Decode(byte[] input, byte escapeChar, byte space)
        {
            using (MemoryStream memStream = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; i++)
                {
                    if (input[i] == space)
                        memStream.WriteByte(32);
                    else if (input[i] == escapeChar && i + 2 < input.Length)
                    {
                        memStream.WriteByte(Hex2Byte(input, i + 1));
                        i += 2;
                    }
                    else
                        memStream.WriteByte(input[i]);
                }
                return memStream.ToArray();
            }
        }

        public static bool SevenBitClean(string s)
        {
            return SevenBitClean(s, Encoding.UTF8);
        }

        public static bool SevenBitClean(string s, Encoding e)
        {
            return SevenBitClean(e.GetBytes(s));
        }

        public static bool SevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] < 32 || input[i] > 126)
                    return false;
            }
            return true;
        }
    }
}
