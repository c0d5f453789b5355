using System;
using System.Runtime.InteropServices;
using VektuTesting;

namespace VektuTests.Scripting
{
    // A record that crosses by pointer has the same size and field offsets on both sides, with
    // 8-byte pointers and 1-byte bools.
    public static class RecordLayoutTests
    {
        static readonly string[] Fields = { "handle", "instanceID", "enabled", "visible", "weight", "time" };
        static readonly int[] Offsets = { 0, 8, 12, 13, 16, 24 };

        [Test]
        public static void ManagedLayoutHasTheExpectedFigures()
        {
            Assert.AreEqual(8, IntPtr.Size);
            Assert.AreEqual(32, Marshal.SizeOf(typeof(ProbeRecord)));
            for (int i = 0; i < Fields.Length; ++i)
                Assert.AreEqual(Offsets[i], (int)Marshal.OffsetOf(typeof(ProbeRecord), Fields[i]), Fields[i]);
        }

        [Test]
        public static void ManagedAndNativeLayoutsAgree()
        {
            Assert.AreEqual(Marshal.SizeOf(typeof(ProbeRecord)), BindingProbe.NativeRecordSize());
            foreach (string field in Fields)
                Assert.AreEqual((int)Marshal.OffsetOf(typeof(ProbeRecord), field),
                                BindingProbe.NativeRecordOffset(field), field);
        }

        [Test]
        public static void RecordChangedByNativeCodeReadsBackField()
        {
            var record = new ProbeRecord {
                handle = new IntPtr(0x1122334455667700L),
                instanceID = -10002,
                enabled = false,
                visible = true,
                weight = 0.75f,
                time = 1e10,
            };
            BindingProbe.INTERNAL_CALL_Advance(ref record, 0.5f);
            Assert.AreEqual(0x1122334455667710L, record.handle.ToInt64());
            Assert.AreEqual(-10004, record.instanceID);
            Assert.IsTrue(record.enabled);
            Assert.IsTrue(record.visible);
            Assert.AreEqual(1.5f, record.weight);
            Assert.AreEqual(1e10 + 0.5, record.time);
        }
    }
}
