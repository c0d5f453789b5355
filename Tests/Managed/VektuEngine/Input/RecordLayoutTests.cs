using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    // The value types that cross to native code have the sizes and field offsets that the native
    // records assert.
    public static class RecordLayoutTests
    {
        struct Layout
        {
            public Type type;
            public int size;
            public string[] fields;
            public int[] offsets;

            public Layout(Type type, int size, string[] fields, int[] offsets)
            {
                this.type = type;
                this.size = size;
                this.fields = fields;
                this.offsets = offsets;
            }
        }

        static readonly string[] TouchFields = { "m_FingerId", "m_Position", "m_PositionDelta", "m_TimeDelta",
                                                 "m_TapCount", "m_Phase" };
        static readonly int[] TouchOffsets = { 0, 4, 12, 20, 24, 28 };
        static readonly string[] SampleFields = { "m_Acceleration", "m_TimeDelta" };
        static readonly int[] SampleOffsets = { 0, 12 };

        [Test]
        public static void ManagedRecordsHaveTheNativeFigures()
        {
            Type keyboardArguments = typeof(TouchScreenKeyboard).Assembly.GetType("VektuEngine.KeyboardOpenArguments");
            Assert.IsNotNull(keyboardArguments);
            Layout[] layouts = {
                new Layout(typeof(Touch), 32, TouchFields, TouchOffsets),
                new Layout(typeof(iPhoneTouch), 32, TouchFields, TouchOffsets),
                new Layout(typeof(AccelerationEvent), 16, SampleFields, SampleOffsets),
                new Layout(typeof(iPhoneAccelerationEvent), 16, SampleFields, SampleOffsets),
                new Layout(typeof(LocationInfo), 32,
                           new[] { "m_Timestamp", "m_Latitude", "m_Longitude", "m_Altitude", "m_HorizontalAccuracy",
                                   "m_VerticalAccuracy" },
                           new[] { 0, 8, 12, 16, 20, 24 }),
                // Two 8-byte string references first: 4 bytes more than with 4-byte pointers.
                new Layout(keyboardArguments, 40,
                           new[] { "text", "placeholder", "keyboardType", "autocorrection", "multiline", "secure",
                                   "alert" },
                           new[] { 0, 8, 16, 20, 24, 28, 32 }),
            };
            foreach (Layout layout in layouts)
            {
                Assert.AreEqual(layout.size, Marshal.SizeOf(layout.type), layout.type.Name);
                for (int i = 0; i < layout.fields.Length; ++i)
                    Assert.AreEqual(layout.offsets[i], (int)Marshal.OffsetOf(layout.type, layout.fields[i]),
                                    layout.type.Name + "." + layout.fields[i]);
            }
        }
    }
}
