using System;
using System.Collections.Generic;
using System.Linq;
using System.Security.Cryptography;
using Parley.SocketServer.Numeric;
using Parley.SocketServer.Security;
using VektuTesting;
using VektuTests.Parley;
using Exact = System.Numerics.BigInteger;

namespace ParleyTests
{
    public class DiffieHellmanCryptoProviderTests
    {
        static readonly byte[] prime = OakleyGroups.OakleyPrime768;
        static readonly byte[] generator = {OakleyGroups.Generator};
        static readonly int[] payloadLengths = {0, 1, 15, 16, 17, 31, 100, 1000};

        static byte[] Payload(int length)
        {
            return Enumerable.Range(0, length).Select(i => (byte)(i * 37 + 11)).ToArray();
        }

        static DiffieHellmanCryptoProvider Derived()
        {
            var provider = new DiffieHellmanCryptoProvider();
            provider.DeriveSharedKey(new byte[] {5});
            return provider;
        }

        [Test]
        public void TheGroupsAreTheRfcPrimesAndCannotBeChanged()
        {
            Assert.AreEqual(22, OakleyGroups.Generator);
            var rows = new[]
            {
                new {Bits = 768, Prime = OakleyGroups.OakleyPrime768},
                new {Bits = 1024, Prime = OakleyGroups.OakleyPrime1024},
                new {Bits = 1536, Prime = OakleyGroups.OakleyPrime1536},
            };
            foreach (var row in rows)
            {
                Assert.AreEqual(row.Bits / 8, row.Prime.Length, row.Bits + "-bit prime's length");
                Wire.AreBytes(Wire.Hex(CryptoOracle.GroupPrime(row.Bits)), row.Prime, row.Bits + "-bit prime");
                Assert.IsTrue(CryptoOracle.CheckPrime(row.Prime), row.Bits + "-bit prime is prime");
            }
            OakleyGroups.OakleyPrime768[5] ^= 0xFF;
            Wire.AreBytes(Wire.Hex(CryptoOracle.GroupPrime(768)), OakleyGroups.OakleyPrime768,
                          "a changed copy leaves the group");
        }

        [Test]
        public void TheSecretHas160BitsAndThePublicKeyIsTheGeneratorsPower()
        {
            var keys = new HashSet<string>();
            for (int i = 0; i < 5; ++i)
            {
                var provider = new DiffieHellmanCryptoProvider();
                BigInteger secret = provider.Secret;
                Assert.AreEqual(160, secret.bitCount(), "a secret of exactly 160 bits");
                Assert.IsTrue(secret < new BigInteger(prime) - 1, "below p - 1");
                Wire.AreBytes(Wire.Hex(CryptoOracle.ModExp(generator, secret.GetBytes(), prime)), provider.PublicKey,
                              "22 ^ secret mod p");
                Assert.IsFalse(provider.IsInitialized, "no cipher before the server's key");
                Assert.IsNull(provider.SharedKey, "nor a shared key");
                keys.Add(Wire.Hex(provider.PublicKey));
            }
            Assert.AreEqual(5, keys.Count, "each provider draws its own secret");
            Wire.AreBytes("16", new DiffieHellmanCryptoProvider(1).PublicKey, "a secret of 1 gives the generator");
        }

        // The other side computed by OpenSSL: its own 160-bit secret, its power of the generator,
        // the shared secret from our public key, the SHA-256 key and AES-256-CBC from a zero vector.
        [Test]
        public void BothSidesAgreeWithASecondPartyComputedByOpenSsl()
        {
            for (int exchange = 0; exchange < 4; ++exchange)
            {
                byte[] theirSecret = CryptoOracle.RandomBits(160);
                byte[] theirPublicKey = CryptoOracle.ModExp(generator, theirSecret, prime);
                var provider = new DiffieHellmanCryptoProvider();
                provider.DeriveSharedKey(theirPublicKey);
                byte[] theirSharedKey = CryptoOracle.ModExp(provider.PublicKey, theirSecret, prime);
                Assert.IsTrue(provider.IsInitialized, "ready after the server's key");
                Wire.AreBytes(Wire.Hex(theirSharedKey), provider.SharedKey, "the shared key");

                byte[] key = CryptoOracle.Sha256(theirSharedKey);
                foreach (int length in payloadLengths)
                {
                    byte[] payload = Payload(length);
                    byte[] theirs = CryptoOracle.AesCbcEncrypt(key, payload, true);
                    Wire.AreBytes(Wire.Hex(theirs), provider.Encrypt(payload), length + "-byte payload encrypted");
                    Wire.AreBytes(Wire.Hex(payload), provider.Decrypt(theirs), length + "-byte payload decrypted");
                }
            }
        }

        [Test]
        public void PaddingFillsABlockAndTheVectorIsConstant()
        {
            DiffieHellmanCryptoProvider provider = Derived();
            foreach (int length in payloadLengths)
            {
                byte[] cipher = provider.Encrypt(Payload(length));
                Assert.AreEqual((length / 16 + 1) * 16, cipher.Length, length + " bytes pad to whole blocks");
                Wire.AreBytes(Wire.Hex(cipher), provider.Encrypt(Payload(length)), length + " bytes encrypt alike twice");
                Wire.AreBytes(Wire.Hex(Payload(length)), provider.Decrypt(cipher), length + " bytes decrypt back");
            }

            byte[] framed = Wire.Concat(new byte[] {0xF3, 0x82}, Payload(40), new byte[] {9, 9});
            byte[] middle = provider.Encrypt(framed, 2, 40);
            Wire.AreBytes(Wire.Hex(provider.Encrypt(Payload(40))), middle, "a span encrypts as the bytes alone");
            byte[] wrapped = Wire.Concat(new byte[] {1, 2, 3}, middle, new byte[] {4});
            Wire.AreBytes(Wire.Hex(Payload(40)), provider.Decrypt(wrapped, 3, middle.Length), "a span decrypts alone");
        }

        [Test]
        public void AServerKeyReadsWithoutItsLeadingZeros()
        {
            byte[] theirSecret = CryptoOracle.RandomBits(160);
            byte[] theirPublicKey = CryptoOracle.ModExp(generator, theirSecret, prime);
            BigInteger secret = BigInteger.GenerateRandom(160);
            var plain = new DiffieHellmanCryptoProvider(secret);
            var padded = new DiffieHellmanCryptoProvider(secret);
            plain.DeriveSharedKey(theirPublicKey);
            padded.DeriveSharedKey(Wire.Concat(new byte[300], theirPublicKey));
            Wire.AreBytes(Wire.Hex(plain.SharedKey), padded.SharedKey, "300 zero bytes in front");

            Exact p = Numbers.FromMagnitude(prime);
            foreach (Exact accepted in new[] {new Exact(2), p - 2})
            {
                var provider = new DiffieHellmanCryptoProvider();
                provider.DeriveSharedKey(Numbers.Magnitude(accepted));
                Assert.IsTrue(provider.IsInitialized, accepted + " is a key of the group");
            }
        }

        [Test]
        public void ServerKeysOutsideTheGroupAreRefused()
        {
            Exact p = Numbers.FromMagnitude(prime);
            var rows = new[]
            {
                new {Name = "no bytes", Key = new byte[0]},
                new {Name = "0", Key = new byte[] {0}},
                new {Name = "1", Key = new byte[] {0, 0, 1}},
                new {Name = "p - 1", Key = Numbers.Magnitude(p - 1)},
                new {Name = "p", Key = Numbers.Magnitude(p)},
                new {Name = "p + 1", Key = Numbers.Magnitude(p + 1)},
                new {Name = "97 significant bytes", Key = Numbers.Magnitude(Exact.One << 768)},
                new {Name = "281 bytes", Key = Enumerable.Repeat((byte)1, 281).ToArray()},
                new {Name = "280 bytes read as negative", Key = Enumerable.Repeat((byte)0xFF, 280).ToArray()},
            };
            foreach (var row in rows)
            {
                var provider = new DiffieHellmanCryptoProvider();
                Assert.Throws<ArgumentException>(() => provider.DeriveSharedKey(row.Key), row.Name);
                Assert.IsFalse(provider.IsInitialized, row.Name + ": still without a cipher");
                Assert.IsNull(provider.SharedKey, row.Name + ": still without a shared key");
            }
            DiffieHellmanCryptoProvider derived = Derived();
            byte[] sharedKey = derived.SharedKey;
            Assert.Throws<ArgumentException>(() => derived.DeriveSharedKey(new byte[] {1}), "a refused key after a good one");
            Wire.AreBytes(Wire.Hex(sharedKey), derived.SharedKey, "leaves the shared key it had");
            Assert.Throws<ArgumentNullException>(() => new DiffieHellmanCryptoProvider().DeriveSharedKey(null), "no key");
        }

        [Test]
        public void CipherMisuseAndDamagedCiphertextAreClearErrors()
        {
            var fresh = new DiffieHellmanCryptoProvider();
            Assert.Throws<InvalidOperationException>(() => fresh.Encrypt(Payload(4)), "encryption before the key");
            Assert.Throws<InvalidOperationException>(() => fresh.Decrypt(new byte[16]), "decryption before the key");

            DiffieHellmanCryptoProvider provider = Derived();
            byte[] key = CryptoOracle.Sha256(provider.SharedKey);
            byte[] cipher = provider.Encrypt(Payload(20));
            var damaged = new[]
            {
                new {Name = "15 bytes", Bytes = cipher.Take(15).ToArray()},
                new {Name = "17 bytes", Bytes = cipher.Take(17).ToArray()},
                new {Name = "no bytes", Bytes = new byte[0]},
                new {Name = "a last byte of 0", Bytes = CryptoOracle.AesCbcEncrypt(key, new byte[16], false)},
                new {Name = "a last byte of 17", Bytes = CryptoOracle.AesCbcEncrypt(key, Enumerable.Repeat((byte)17, 32).ToArray(), false)},
                new {Name = "uneven padding bytes", Bytes = CryptoOracle.AesCbcEncrypt(key, Wire.Bytes("00 00 00 00 00 00 00 00 00 00 00 00 00 01 02 03"), false)},
            };
            foreach (var row in damaged)
                Assert.Throws<CryptographicException>(() => provider.Decrypt(row.Bytes), row.Name);

            var spans = new[]
            {
                new {Name = "negative offset", Act = (Action)(() => provider.Encrypt(cipher, -1, 4))},
                new {Name = "offset past the end", Act = (Action)(() => provider.Encrypt(cipher, cipher.Length + 1, 0))},
                new {Name = "count past the end", Act = (Action)(() => provider.Decrypt(cipher, 16, cipher.Length))},
                new {Name = "negative count", Act = (Action)(() => provider.Decrypt(cipher, 0, -16))},
            };
            foreach (var row in spans)
                Assert.Throws<ArgumentOutOfRangeException>(row.Act, row.Name);
            Assert.Throws<ArgumentNullException>(() => provider.Encrypt(null), "null payload");
            Assert.Throws<ArgumentNullException>(() => provider.Decrypt(null, 0, 0), "null ciphertext");

            provider.Dispose();
            Assert.IsFalse(provider.IsInitialized, "disposing releases the cipher");
            Assert.Throws<InvalidOperationException>(() => provider.Encrypt(Payload(4)), "encryption after disposal");
        }
    }
}
