using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class SupportClassTests
    {
        [Test]
        public void NumbersGoBigEndianIntoTheBufferAtTheIndex()
        {
            var rows = new[]
            {
                new {Name = "32 bits", Write = (Action<byte[]>)(b => SupportClass.NumberToByteArray(b, 1, 258)),
                     Hex = "00 00 00 01 02"},
                new {Name = "16 bits", Write = (Action<byte[]>)(b => SupportClass.NumberToByteArray(b, 3, (short)-2)),
                     Hex = "00 00 00 FF FE"},
                new {Name = "64 bits", Write = (Action<byte[]>)(b => SupportClass.NumberToByteArray(b, 0, 0x0102030405060708L)),
                     Hex = "01 02 03 04 05 06 07 08 00"},
            };
            foreach (var row in rows)
            {
                var buffer = new byte[Wire.Bytes(row.Hex).Length];
                row.Write(buffer);
                Wire.AreBytes(row.Hex, buffer, row.Name);
            }
            var small = new byte[5];
            Assert.Throws<ArgumentOutOfRangeException>(() => SupportClass.NumberToByteArray(small, 2, 1), "past the end");
            Assert.Throws<ArgumentOutOfRangeException>(() => SupportClass.NumberToByteArray(small, -1, (short)1),
                                                       "before the start");
            Assert.AreSequenceEqual(new byte[5], small, "a refused write changes nothing");
        }

        [Test]
        public void BytesPrintAsHyphenatedUppercaseHex()
        {
            Assert.AreEqual("0A-FF", SupportClass.ByteArrayToString(new byte[] {0x0A, 0xFF}));
            Assert.AreEqual("", SupportClass.ByteArrayToString(new byte[0]));
            Assert.AreEqual("", SupportClass.ByteArrayToString(null));
        }

        [Test]
        public void ADictionaryPrintsItsEntriesWithTypesAndHashtablesInside()
        {
            var inner = new Hashtable {{"k", 2}};
            var dictionary = new Dictionary<byte, object> {{1, inner}, {2, null}, {3, new byte[] {1}}};
            Assert.AreEqual("{(Byte)1=(Hashtable){(String)k=(Int32)2}, (Byte)2=(Object)null, (Byte)3=(Byte[])System.Byte[]}",
                            SupportClass.DictionaryToString(dictionary));
            Assert.AreEqual("{(String)k=(Int32)2}", SupportClass.HashtableToString(inner));
            Assert.AreEqual("{}", SupportClass.HashtableToString(new Hashtable()));
            Assert.AreEqual("null", SupportClass.DictionaryToString(null));
        }

        [Test]
        public void DataIsAHashtableBodyAndReadsBack()
        {
            Wire.AreBytes("00 00", SupportClass.SerializeData(new Hashtable()));
            Wire.AreSame(new Hashtable(), SupportClass.DeserializeData(Wire.Bytes("00 00")));
            var table = new Hashtable {{(byte)1, "one"}, {"two", new[] {2.0f}}};
            Wire.AreSame(table, SupportClass.DeserializeData(SupportClass.SerializeData(table)));
            Wire.AreBytes("00 01 62 01 2A", SupportClass.SerializeData(new Hashtable {{(byte)1, null}}));
            Assert.IsNull(SupportClass.SerializeData(null));
            Assert.IsNull(SupportClass.DeserializeData(null));
        }

        [Test]
        public void DataThatDoesNotReadGivesNothingAndItsTraceOnStandardError()
        {
            TextWriter standardError = Console.Error;
            var printed = new StringWriter();
            Console.SetError(printed);
            Hashtable read;
            try
            {
                read = SupportClass.DeserializeData(Wire.Bytes("00 02 62 01 73 00 09 61"));
            }
            finally
            {
                Console.SetError(standardError);
            }
            Assert.IsNull(read);
            Assert.IsTrue(printed.ToString().StartsWith(typeof(ProtocolReadException).FullName + ": "), printed.ToString());
            Assert.IsTrue(printed.ToString().Contains("Brindle.Client.Parley.Protocol."), printed.ToString());
        }

        sealed class FlushCounter : StringWriter
        {
            public int Flushes;

            public override void Flush()
            {
                ++Flushes;
                base.Flush();
            }
        }

        [Test]
        public void AStackTraceIsTwoLinesTheExceptionThenWhereItWasThrown()
        {
            Exception thrown;
            try
            {
                throw new InvalidOperationException("broken");
            }
            catch (Exception exception)
            {
                thrown = exception;
            }
            var writer = new FlushCounter();
            SupportClass.WriteStackTrace(thrown, writer);
            string[] lines = writer.ToString().Split(new[] {writer.NewLine}, StringSplitOptions.None);
            Assert.AreEqual("System.InvalidOperationException: broken", lines[0]);
            Assert.IsTrue(lines[1].Contains(nameof(AStackTraceIsTwoLinesTheExceptionThenWhereItWasThrown)), lines[1]);
            Assert.AreEqual(3, lines.Length, "two lines and the end of the last");
            Assert.AreEqual(1, writer.Flushes);
        }

        [Test]
        public void ThreadsDrawNonNegativeNumbersFromTheSharedGeneratorAtOnce()
        {
            const int threadCount = 8;
            const int draws = 20000;
            var drawn = new int[threadCount][];
            var start = new ManualResetEvent(false);
            var threads = Enumerable.Range(0, threadCount).Select(index => new Thread(() =>
            {
                start.WaitOne();
                drawn[index] = new int[draws];
                for (int i = 0; i < draws; ++i)
                    drawn[index][i] = SupportClass.ThreadSafeRandom.Next();
            })).ToArray();
            foreach (Thread thread in threads)
                thread.Start();
            start.Set();
            foreach (Thread thread in threads)
                thread.Join();
            int[] all = drawn.SelectMany(values => values).ToArray();
            Assert.IsTrue(all.All(value => value >= 0), "non-negative");
            // A generator broken by unguarded threads falls into returning 0 for good.
            Assert.IsTrue(all.Count(value => value == 0) < 10, "zeros drawn: " + all.Count(value => value == 0));
            Assert.IsTrue(all.Distinct().Count() > all.Length * 9 / 10, "distinct values");
            var after = Enumerable.Range(0, 100).Select(i => SupportClass.ThreadSafeRandom.Next()).Distinct().Count();
            Assert.IsTrue(after > 90, "the generator still draws after the threads: " + after);
        }
    }
}
