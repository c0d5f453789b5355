using System;

namespace ParleyFrameFuzzing
{
    // A stream's bytes handed out as a socket hands them out: in pieces of 1 to 64 bytes, split
    // where the random source says, and nothing once they are used up.
    sealed class StreamPieces
    {
        readonly byte[] bytes;
        readonly Random splits;
        int next;

        public StreamPieces(byte[] bytes, int offset, Random splits)
        {
            this.bytes = bytes;
            this.splits = splits;
            next = offset;
        }

        public int Remaining
        {
            get { return bytes.Length - next; }
        }

        public int Receive(byte[] buffer, int offset, int count)
        {
            int length = Math.Min(Math.Min(count, Remaining), 1 + splits.Next(64));
            Buffer.BlockCopy(bytes, next, buffer, offset, length);
            next += length;
            return length;
        }
    }
}
