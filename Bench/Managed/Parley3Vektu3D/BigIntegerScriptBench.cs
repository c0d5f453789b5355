using Parley.SocketServer.Numeric;
using Parley.SocketServer.Security;

namespace ParleyBench
{
    // The step of a key exchange: the generator 22 raised to a 160-bit exponent modulo the 768-bit
    // Oakley prime, with the client library's big integer, its result as bytes.
    public static class BigIntegerBench
    {
        static readonly BigInteger generator = OakleyGroups.Generator;
        static readonly BigInteger prime = new BigInteger(OakleyGroups.OakleyPrime768);
        static BigInteger exponent = 1;

        public static void SetExponent(byte[] bytes)
        {
            exponent = new BigInteger(bytes);
        }

        public static byte[] ModPow768()
        {
            return generator.ModPow(exponent, prime).GetBytes();
        }
    }
}
