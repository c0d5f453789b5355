using System;
using System.Collections.Generic;
using System.IO;
using Brindle.Client.Parley;

namespace ParleyFrameFuzzing
{
    // Streams as a server sends them to a TCP peer, each after the selector byte: data frames of
    // every message type on both channels, ping answers, and the proxy's answers, accepted,
    // refused and missing.
    static class FrameSeeds
    {
        public const byte ProxyAsked = 1;

        static readonly byte[] InitResponse = {0xF3, 0x01};
        static readonly byte[] Event = {0xF3, 0x04, 0x07, 0x00, 0x01, 0x01, 0x69, 0x00, 0x00, 0x00, 0x2A};
        static readonly byte[] Response = {0xF3, 0x03, 0x01, 0x00, 0x00, 0x73, 0x00, 0x02, 0x6F, 0x6B, 0x00, 0x00};
        static readonly byte[] InternalResponse = {0xF3, 0x07, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00};
        static readonly byte[] SecondPrefix = {0xF4, 0x04, 0x07, 0x00, 0x00};
        static readonly byte[] PingAnswer = {0xF0, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x64};

        public static List<byte[]> Make()
        {
            return new List<byte[]>
            {
                Stream(0, Frame(InitResponse, 0), Frame(Event, 0), Frame(Response, 1), PingAnswer),
                Stream(0, Frame(Event, 1), Frame(SecondPrefix, 0), Frame(InternalResponse, 0), PingAnswer, Frame(Event, 0)),
                Stream(ProxyAsked, new byte[] {TFrameReader.ProxyKind, 0}, Frame(InitResponse, 0), PingAnswer),
                Stream(ProxyAsked, new byte[] {TFrameReader.ProxyKind, 1}, Frame(InitResponse, 0)),
                Stream(ProxyAsked, new byte[] {TFrameReader.ProxyKind, 16}),
                Stream(ProxyAsked, new byte[] {TFrameReader.ProxyKind, 9}),
                Stream(ProxyAsked, Frame(InitResponse, 0), Frame(Event, 0)),
                Stream(0, Frame(new byte[600], 0), PingAnswer),
            };
        }

        static byte[] Stream(byte selector, params byte[][] parts)
        {
            var stream = new MemoryStream();
            stream.WriteByte(selector);
            foreach (byte[] part in parts)
                stream.Write(part, 0, part.Length);
            return stream.ToArray();
        }

        // A data frame as the server frames it; byte 5 nonzero marks it unreliable.
        static byte[] Frame(byte[] message, byte unreliable)
        {
            var frame = new byte[TFrameReader.FrameHeaderLength + message.Length];
            frame[0] = TFrameReader.DataFrameKind;
            SupportClass.NumberToByteArray(frame, 1, frame.Length);
            frame[5] = unreliable;
            frame[6] = unreliable == 0 ? (byte)1 : (byte)0;
            Buffer.BlockCopy(message, 0, frame, TFrameReader.FrameHeaderLength, message.Length);
            return frame;
        }
    }
}
