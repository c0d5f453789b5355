using System;
using System.Collections.Generic;

namespace ParleyFuzz
{
    // Makes hostile inputs from the seeds: flipped bits, bytes set to codes and edge values,
    // truncations, lengths and counts that lie, splices of two inputs, and deep nesting.
    public sealed class Mutator
    {
        public const int MaxLength = 16384;

        static readonly byte[] InterestingBytes =
        {
            0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, (byte)'*', (byte)'b', (byte)'o', (byte)'k', (byte)'i',
            (byte)'l', (byte)'f', (byte)'d', (byte)'s', (byte)'a', (byte)'x', (byte)'n', (byte)'h', (byte)'D',
            (byte)'v', (byte)'z', (byte)'y', (byte)'c', (byte)'e', (byte)'q', (byte)'p', (byte)'g',
            FuzzTypes.TripleCode, FuzzTypes.LabelCode, FuzzTypes.WrappedCode,
        };

        static readonly byte[][] Lies =
        {
            new byte[] {0x7F, 0xFF}, new byte[] {0xFF, 0xFF}, new byte[] {0x80, 0x00}, new byte[] {0x00, 0x00},
            new byte[] {0x7F, 0xFF, 0xFF, 0xFF}, new byte[] {0xFF, 0xFF, 0xFF, 0xFF}, new byte[] {0x00, 0x10, 0x00, 0x00},
        };

        // Container headers of one element, repeated to nest what follows them.
        static readonly byte[][] Wrappers =
        {
            new byte[] {(byte)'z', 0x00, 0x01},
            new byte[] {(byte)'h', 0x00, 0x01, (byte)'b', 0x00},
            new byte[] {(byte)'y', 0x00, 0x01, (byte)'y'},
            new byte[] {(byte)'v', 0x00, 0x01, (byte)'v'},
            new byte[] {(byte)'D', 0x00, 0x00, 0x00, 0x01, (byte)'b', 0x00},
            new byte[] {(byte)'e', 0x01, 0x00, 0x01, 0x00},
            new byte[] {(byte)'c', FuzzTypes.WrappedCode, 0x00, 0x40},
        };

        readonly Random random;
        readonly List<byte[]> seeds;

        public Mutator(Random random, List<byte[]> seeds)
        {
            this.random = random;
            this.seeds = seeds;
        }

        public byte[] Next()
        {
            var input = new List<byte>(seeds[random.Next(seeds.Count)]);
            int mutations = 1 + random.Next(4);
            for (int i = 0; i < mutations; ++i)
                Mutate(input);
            if (input.Count > MaxLength)
                input.RemoveRange(MaxLength, input.Count - MaxLength);
            return input.ToArray();
        }

        void Mutate(List<byte> input)
        {
            int at = input.Count == 0 ? 0 : random.Next(input.Count);
            switch (random.Next(7))
            {
                case 0:
                    if (input.Count > 0)
                        input[at] ^= (byte)(1 << random.Next(8));
                    break;
                case 1:
                    if (input.Count > 0)
                        input[at] = InterestingBytes[random.Next(InterestingBytes.Length)];
                    break;
                case 2:
                    input.RemoveRange(at, input.Count - at);
                    break;
                case 3:
                    byte[] lie = Lies[random.Next(Lies.Length)];
                    for (int i = 0; i < lie.Length && at + i < input.Count; ++i)
                        input[at + i] = lie[i];
                    break;
                case 4:
                    byte[] other = seeds[random.Next(seeds.Count)];
                    int from = random.Next(other.Length);
                    int length = random.Next(other.Length - from + 1);
                    var piece = new byte[length];
                    Array.Copy(other, from, piece, 0, length);
                    input.InsertRange(at, piece);
                    break;
                case 5:
                    byte[] wrapper = Wrappers[random.Next(Wrappers.Length)];
                    int depth = 20 + random.Next(30);
                    for (int level = 0; level < depth; ++level)
                        input.InsertRange(0, wrapper);
                    break;
                default:
                    if (input.Count > 0)
                    {
                        int count = 1 + random.Next(Math.Min(16, input.Count - at));
                        input.InsertRange(at, input.GetRange(at, count));
                    }
                    break;
            }
        }
    }
}
