using System;
using System.Runtime.CompilerServices;
using VektuEngine;
using Object = VektuEngine.Object;

namespace VektuTests.Scripting
{
    // Internal calls that make native objects for the twin tests and look at them from the native
    // side; their native sides are in TwinProbes.cpp.
    static class TwinProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset MakeTextAsset(byte[] content);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object MakeEditorExtension();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyNative(Object target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object TwinOfInstanceID(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object TwinOfInstanceIDOnALoadingThread(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsCachedPointerSet(Object target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ResolvesAsTextAsset(Object target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ResolvesAsMonoScript(Object target);
        // What the unused-asset collection does to a twin: a weak handle only, a full managed
        // collection, the strong handle back; whether the twin survived.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CollectWithOnlyAWeakHandle(Object target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetHideFlags(Object target, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClassIDOf(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TagOf(string name);

        // Captures the engine log: every message's log type, text, object and location.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginLogCapture();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LoggedMessage[] EndLogCapture();
    }

    public class LoggedMessage
    {
        public int logType;
        public string text;
        public int objectID;
        public string file;
        public int line;
        public string strippedTrace;
    }
}
