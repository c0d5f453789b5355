using System;
using System.Reflection;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    // Every script value type has the bytes of its native twin: the same size and, field by
    // field in memory order, the same offsets, with nothing else stored.
    public static class LayoutTests
    {
        struct Layout
        {
            public Type type;
            public string nativeName;
            public int size;
            public string[] fields;
            public int[] offsets;
        }

        static readonly Layout[] Layouts = {
            Of(typeof(Vector2), "Vector2f", 8, new[] { "x", "y" }, 0, 4),
            Of(typeof(Vector3), "Vector3f", 12, new[] { "x", "y", "z" }, 0, 4, 8),
            Of(typeof(Vector4), "Vector4f", 16, new[] { "x", "y", "z", "w" }, 0, 4, 8, 12),
            Of(typeof(Quaternion), "Quaternionf", 16, new[] { "x", "y", "z", "w" }, 0, 4, 8, 12),
            Of(typeof(Color), "ColorRGBAf", 16, new[] { "r", "g", "b", "a" }, 0, 4, 8, 12),
            Of(typeof(Color32), "ColorRGBA32", 4, new[] { "r", "g", "b", "a" }, 0, 1, 2, 3),
            Of(typeof(Rect), "Rectf", 16, new[] { "m_XMin", "m_YMin", "m_Width", "m_Height" }, 0, 4, 8, 12),
            Of(typeof(Matrix4x4), "Matrix4x4f", 64,
               new[] { "m00", "m10", "m20", "m30", "m01", "m11", "m21", "m31",
                       "m02", "m12", "m22", "m32", "m03", "m13", "m23", "m33" },
               0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60),
            Of(typeof(Bounds), "AABB", 24, new[] { "m_Center", "m_Extents" }, 0, 12),
            Of(typeof(Ray), "Ray", 24, new[] { "m_Origin", "m_Direction" }, 0, 12),
            Of(typeof(Plane), "Plane", 16, new[] { "m_Normal", "m_Distance" }, 0, 12),
        };

        static Layout Of(Type type, string nativeName, int size, string[] fields, params int[] offsets)
        {
            return new Layout { type = type, nativeName = nativeName, size = size, fields = fields, offsets = offsets };
        }

        [Test]
        public static void ManagedTypesHaveTheSharedFigures()
        {
            foreach (Layout layout in Layouts)
            {
                string name = layout.type.Name;
                Assert.AreEqual(layout.size, Marshal.SizeOf(layout.type), name);
                var instanceFields = layout.type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
                Assert.AreEqual(layout.fields.Length, instanceFields.Length, name + " field count");
                for (int i = 0; i < layout.fields.Length; ++i)
                    Assert.AreEqual(layout.offsets[i], (int)Marshal.OffsetOf(layout.type, layout.fields[i]),
                                    name + "." + layout.fields[i]);
            }
        }

        [Test]
        public static void NativeTypesHaveTheSameFigures()
        {
            foreach (Layout layout in Layouts)
            {
                int[] native = MathProbe.NativeLayoutFigures(layout.nativeName);
                Assert.IsNotNull(native, layout.nativeName);
                var expected = new int[layout.offsets.Length + 1];
                expected[0] = layout.size;
                layout.offsets.CopyTo(expected, 1);
                Assert.AreSequenceEqual(expected, native, layout.nativeName);
            }
        }
    }
}
