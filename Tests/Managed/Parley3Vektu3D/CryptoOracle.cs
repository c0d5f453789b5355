using System.Runtime.CompilerServices;

namespace VektuTests.Parley
{
    // OpenSSL's libcrypto on the same inputs as the client library's big integer and key exchange;
    // the native sides are in CryptoOracleProbes.cpp. Numbers are unsigned big-endian bytes, and
    // results are minimal (empty for zero).
    static class CryptoOracle
    {
        // base^exponent mod modulus.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] ModExp(byte[] @base, byte[] exponent, byte[] modulus);

        // The inverse modulo the modulus, or null when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] ModInverse(byte[] value, byte[] modulus);

        // The Kronecker symbol (a/b), which is the Jacobi symbol for an odd positive b.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Kronecker(byte[] magnitude, bool negative, byte[] modulus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CheckPrime(byte[] candidate);

        // The library's copy of the named safe prime: 768, 1024 or 1536 bits.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] GroupPrime(int bits);

        // A random value with exactly the given number of bits.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] RandomBits(int bits);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] Sha256(byte[] data);

        // AES-256-CBC from an all-zero vector; without padding the data must fill whole blocks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] AesCbcEncrypt(byte[] key, byte[] data, bool pad);
    }
}
