using System;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // The transports' round-trip pairs wait for an echo alike: a lost echo fails the run instead
    // of hanging it.
    static class EchoWait
    {
        public const int LostAfterSeconds = 10;
        static readonly long LostAfter = LostAfterSeconds * Stopwatch.Frequency;
        static readonly long ResendAfter = Stopwatch.Frequency / 10;

        // One idle turn of a wait begun at the timestamp sent: it yields, as the plain socket's
        // blocking receive does, so that the spin does not hold the peer's incoming queue against
        // its receive thread; after a tenth of a second unanswered it has the peer send again, as
        // only a send pass resends a lost command.
        public static void Idle(ParleyPeer peer, long sent)
        {
            long waited = Stopwatch.GetTimestamp() - sent;
            if (waited > LostAfter)
                throw new TimeoutException("no echo within " + LostAfterSeconds + " s");
            if (waited > ResendAfter)
                peer.SendOutgoingCommands();
            Thread.Yield();
        }
    }
}
