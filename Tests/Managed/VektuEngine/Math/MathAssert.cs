using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    // Checks of the math tests that print every component in full ("R") on failure.
    static class MathAssert
    {
        public static void Near(float expected, float actual, float tolerance, string message = null)
        {
            if (!(System.Math.Abs(expected - actual) <= tolerance))
                Fail(expected, actual, tolerance, message);
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string message = null)
        {
            for (int i = 0; i < 3; ++i)
                if (!(System.Math.Abs(expected[i] - actual[i]) <= tolerance))
                    Fail(expected, actual, tolerance, message);
        }

        public static void Near(Quaternion expected, Quaternion actual, float tolerance, string message = null)
        {
            for (int i = 0; i < 4; ++i)
                if (!(System.Math.Abs(expected[i] - actual[i]) <= tolerance))
                    Fail(expected, actual, tolerance, message);
        }

        public static void Near(Matrix4x4 expected, Matrix4x4 actual, float tolerance, string message = null)
        {
            for (int i = 0; i < 16; ++i)
                if (!(System.Math.Abs(expected[i] - actual[i]) <= tolerance))
                    Fail(expected, actual, tolerance, message);
        }

        // Equals of the type: every component the same (NaN equal to NaN, -0 to +0).
        public static void Exactly<T>(T expected, T actual, string message = null) where T : struct
        {
            if (!expected.Equals(actual))
                Fail(expected, actual, 0f, message);
        }

        static void Fail(object expected, object actual, float tolerance, string message)
        {
            string within = tolerance == 0f ? "" : " within " + tolerance;
            string failure = "Expected " + Full(expected) + within + ", but was " + Full(actual) + ".";
            Assert.Fail(message == null ? failure : message + ": " + failure);
        }

        static string Full(object value)
        {
            if (value is float)
                return ((float)value).ToString("R");
            if (value is Vector2)
                return ((Vector2)value).ToString("R");
            if (value is Vector3)
                return ((Vector3)value).ToString("R");
            if (value is Vector4)
                return ((Vector4)value).ToString("R");
            if (value is Quaternion)
                return ((Quaternion)value).ToString("R");
            if (value is Color)
                return ((Color)value).ToString("R");
            if (value is Rect)
                return ((Rect)value).ToString("R");
            if (value is Matrix4x4)
                return ((Matrix4x4)value).ToString("R");
            if (value is Bounds)
                return ((Bounds)value).ToString("R");
            return value.ToString();
        }
    }
}
