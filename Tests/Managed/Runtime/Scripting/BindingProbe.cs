using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuTests.Scripting
{
    // Exceptions the native raisers can be asked to throw (the order of BindingProbes.cpp).
    enum RaiserKind
    {
        Argument,
        OutOfRange,
        Null,
        Security,
        Engine,
    }

    // A record crossing the boundary by pointer. The bools are one byte on both sides, as the
    // runtime passes them; without MarshalAs the marshaller would count four bytes each.
    [StructLayout(LayoutKind.Sequential)]
    struct ProbeRecord
    {
        public IntPtr handle;
        public int instanceID;
        [MarshalAs(UnmanagedType.U1)] public bool enabled;
        [MarshalAs(UnmanagedType.U1)] public bool visible;
        public float weight;
        public double time;
    }

    // Internal calls that hand values to the native binding helpers and back; their native sides
    // are in BindingProbes.cpp.
    static class BindingProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EchoString(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Utf8ByteCount(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string StringFromUtf8(byte[] bytes, int length);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] SplitAtCommas(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ArrayLength(int[] values);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] DoubledCopy(int[] values);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] ArrayFromMismatchedElements(int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float[,] NewMatrix(int rows, int columns);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[,,] NewCube(int length0, int length1, int length2);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Negate(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PackBools(bool first, bool second, int last);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ObjectToBool(object value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Raise(RaiserKind kind, string text, int number);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseNullObject(object value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseRepeated(string unit, int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StepsAfterRaising();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ClassName(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string BaseClassName(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Array ListBackingArray(object list);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Exception RunOwnConstructor(object instance);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeRecordSize();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeRecordOffset(string field);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void INTERNAL_CALL_Advance(ref ProbeRecord record, float seconds);
    }
}
