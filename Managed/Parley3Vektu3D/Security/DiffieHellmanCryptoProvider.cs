using System;
using System.Security.Cryptography;
using Parley.SocketServer.Numeric;

namespace Parley.SocketServer.Security
{
    // Agrees on a secret with the server by Diffie-Hellman in the 768-bit Oakley group, then
    // encrypts and decrypts payloads with AES-256 in CBC mode with PKCS #7 padding, keyed by the
    // SHA-256 digest of the shared secret's bytes. Every message starts from the same all-zero
    // vector and carries no authentication: the server expects exactly this. A server key outside
    // 2 to p - 2 is refused, since 0, 1 and p - 1 force a shared secret anyone can name.
    public class DiffieHellmanCryptoProvider : IDisposable
    {
        const int secretBits = 160;
        const int blockBytes = 16;
        static readonly BigInteger primeRoot = new BigInteger((long)OakleyGroups.Generator);

        readonly BigInteger prime;
        readonly BigInteger secret;
        readonly BigInteger publicKey;
        Rijndael crypto;
        byte[] sharedKey;

        public DiffieHellmanCryptoProvider() : this(null)
        {
        }

        // A provider with a chosen secret, or a drawn one for null.
        internal DiffieHellmanCryptoProvider(BigInteger chosenSecret)
        {
            prime = new BigInteger(OakleyGroups.OakleyPrime768);
            secret = (object)chosenSecret != null ? chosenSecret : DrawSecret(prime);
            publicKey = primeRoot.ModPow(secret, prime);
        }

        // 160 random bits with the top one set, below prime - 1 and not 0.
        static BigInteger DrawSecret(BigInteger prime)
        {
            BigInteger limit = prime - 1;
            BigInteger secret;
            do
                secret = BigInteger.GenerateRandom(secretBits);
            while (secret >= limit || secret == 0);
            return secret;
        }

        internal BigInteger Secret
        {
            get { return secret; }
        }

        // The public key as minimal big-endian bytes: usually 96, sometimes fewer.
        public byte[] PublicKey
        {
            get { return publicKey.GetBytes(); }
        }

        // The shared secret's minimal big-endian bytes; null before DeriveSharedKey.
        public byte[] SharedKey
        {
            get { return sharedKey == null ? null : (byte[])sharedKey.Clone(); }
        }

        public bool IsInitialized
        {
            get { return crypto != null; }
        }

        // Takes the server's public key, big-endian, leading zero bytes allowed, and sets up the
        // cipher. A refused key changes nothing.
        public void DeriveSharedKey(byte[] otherPartyPublicKey)
        {
            BigInteger serverKey = ReadServerKey(otherPartyPublicKey);
            byte[] shared = serverKey.ModPow(secret, prime).GetBytes();
            Rijndael cipher = NewCipher(shared);
            if (crypto != null)
                crypto.Clear();
            crypto = cipher;
            sharedKey = shared;
        }

        BigInteger ReadServerKey(byte[] bytes)
        {
            if (bytes == null)
                throw new ArgumentNullException("otherPartyPublicKey");
            int first = 0;
            while (first < bytes.Length && bytes[first] == 0)
                ++first;
            int length = bytes.Length - first;
            if (length > (prime.bitCount() + 7) / 8)
                throw new ArgumentException("The server's public key has " + length +
                                                " significant bytes, more than the group's prime.",
                                            "otherPartyPublicKey");
            var magnitude = new byte[length];
            Array.Copy(bytes, first, magnitude, 0, length);
            var key = new BigInteger(magnitude);
            if (key < 2 || key > prime - 2)
                throw new ArgumentException("The server's public key lies outside 2 to p - 2.", "otherPartyPublicKey");
            return key;
        }

        static Rijndael NewCipher(byte[] shared)
        {
            Rijndael cipher = Rijndael.Create();
            cipher.BlockSize = blockBytes * 8;
            cipher.Mode = CipherMode.CBC;
            cipher.Padding = PaddingMode.PKCS7;
            using (SHA256 digest = SHA256.Create())
                cipher.Key = digest.ComputeHash(shared);
            cipher.IV = new byte[blockBytes];
            return cipher;
        }

        public byte[] Encrypt(byte[] data)
        {
            return Encrypt(data, 0, data == null ? 0 : data.Length);
        }

        public byte[] Encrypt(byte[] data, int offset, int count)
        {
            return Transform(data, offset, count, true);
        }

        public byte[] Decrypt(byte[] data)
        {
            return Decrypt(data, 0, data == null ? 0 : data.Length);
        }

        // Damaged ciphertext (no bytes, a length that is no multiple of 16, or wrong padding) raises
        // the cipher's error.
        public byte[] Decrypt(byte[] data, int offset, int count)
        {
            return Transform(data, offset, count, false);
        }

        // One final-block pass of a fresh transform, so that every payload starts from the vector.
        byte[] Transform(byte[] data, int offset, int count, bool encrypt)
        {
            CheckSpan(data, offset, count);
            Rijndael cipher = Cipher();
            using (ICryptoTransform transform = encrypt ? cipher.CreateEncryptor() : cipher.CreateDecryptor())
                return transform.TransformFinalBlock(data, offset, count);
        }

        Rijndael Cipher()
        {
            if (crypto == null)
                throw new InvalidOperationException("No shared key yet: DeriveSharedKey must come before encryption.");
            return crypto;
        }

        static void CheckSpan(byte[] data, int offset, int count)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            if (offset < 0 || offset > data.Length)
                throw new ArgumentOutOfRangeException("offset", offset, "The offset lies outside the data.");
            if (count < 0 || count > data.Length - offset)
                throw new ArgumentOutOfRangeException("count", count, "The count runs past the data.");
        }

        // Releases the cipher and with it the key.
        public void Dispose()
        {
            if (crypto != null)
                crypto.Clear();
            crypto = null;
            GC.SuppressFinalize(this);
        }
    }
}
