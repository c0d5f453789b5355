using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The scalar math of the script API. Trigonometric and transcendental functions go through
    // the runtime's double-precision math and are converted to float; everything else is float
    // arithmetic. Nothing here throws or reports: degenerate input follows IEEE-754.
    public static class Mathf
    {
        // Eight times the smallest normal float: the absolute floor of Approximately.
        const float ApproximatelyFloor = 1.17549435E-38f * 8f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Abs(float f) { return Math.Abs(f); }
        public static int Abs(int value) { return Math.Abs(value); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }
        // The logarithm of f in base p.
        public static float Log(float f, float p) { return (float)Math.Log(f, p); }
        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }
        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        // Halves go to the even neighbour.
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int CeilToInt(float f) { return (int)Math.Ceiling(f); }
        public static int FloorToInt(float f) { return (int)Math.Floor(f); }
        public static int RoundToInt(float f) { return (int)Math.Round(f); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        // 0 for no values.
        public static float Min(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < values.Length; ++i)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static int Min(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < values.Length; ++i)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static float Max(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < values.Length; ++i)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        public static int Max(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < values.Length; ++i)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        // 1 for zero (of either sign), -1 for NaN.
        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        // min is tested first, so it wins when it lies above max. Layout and cameras clamp in their
        // inner loops, and the runtime inlines nothing this long unless told.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        // NaN passes unchanged.
        public static float Clamp01(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        public static float Lerp(float from, float to, float t)
        {
            return from + (to - from) * Clamp01(t);
        }

        // Degrees, along the shorter way round.
        public static float LerpAngle(float a, float b, float t)
        {
            return a + DeltaAngle(a, b) * Clamp01(t);
        }

        public static float MoveTowards(float current, float target, float maxDelta)
        {
            if (Abs(target - current) <= maxDelta)
                return target;
            return current + Sign(target - current) * maxDelta;
        }

        public static float MoveTowardsAngle(float current, float target, float maxDelta)
        {
            return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = -2f * t * t * t + 3f * t * t;
            return to * t + from * (1f - t);
        }

        // The sign of value is kept; magnitudes above absmax pass unchanged.
        public static float Gamma(float value, float absmax, float gamma)
        {
            bool negative = value < 0f;
            float magnitude = Abs(value);
            float result = magnitude > absmax ? magnitude : Pow(magnitude / absmax, gamma) * absmax;
            return negative ? -result : result;
        }

        // Relative tolerance of 1e-6, with an absolute floor near the smallest normal float.
        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(1E-06f * Max(Abs(a), Abs(b)), ApproximatelyFloor);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity,
                                       float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime,
                              float.PositiveInfinity, Time.deltaTime);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity,
                                       float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed,
                              Time.deltaTime);
        }

        // A critically damped spring with a rational approximation of the exponential decay; the
        // change per call is limited to maxSpeed * smoothTime. A deltaTime of 0 (a paused game)
        // leaves current and the velocity as they are.
        public static float SmoothDamp(float current, float target, ref float currentVelocity,
                                       float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float targetBefore = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * decay;
            float output = target + (change + temp) * decay;
            if (targetBefore - current > 0f == output > targetBefore)
            {
                output = targetBefore;
                // No time passed: the velocity stays, where dividing by 0 would make it NaN.
                if (deltaTime != 0f)
                    currentVelocity = (output - targetBefore) / deltaTime;
            }
            return output;
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity,
                                            float smoothTime)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime,
                                   float.PositiveInfinity, Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity,
                                            float smoothTime, float maxSpeed)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, maxSpeed,
                                   Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity,
                                            float smoothTime, float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        // t wrapped into [0, length).
        public static float Repeat(float t, float length)
        {
            return t - Floor(t / length) * length;
        }

        // t bounced between 0 and length.
        public static float PingPong(float t, float length)
        {
            t = Repeat(t, length * 2f);
            return length - Abs(t - length);
        }

        // Where value lies between from and to, clamped to [0, 1]; 0 when from equals to.
        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                return (value - from) / (to - from);
            }
            if (from > to)
            {
                if (value < to)
                    return 1f;
                if (value > from)
                    return 0f;
                return 1f - (value - to) / (from - to);
            }
            return 0f;
        }

        // The shortest turn from current to target in degrees, in (-180, 180].
        public static float DeltaAngle(float current, float target)
        {
            float delta = Repeat(target - current, 360f);
            if (delta > 180f)
                delta -= 360f;
            return delta;
        }

        // The crossing of the line through p1 and p2 with the line through p3 and p4; false, with
        // result untouched, for parallel lines.
        public static bool LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4,
                                            ref Vector2 result)
        {
            float t, u;
            if (!CrossingFractions(p1, p2, p3, p4, out t, out u))
                return false;
            result = PointAlong(p1, p2, t);
            return true;
        }

        // As LineIntersection for the segments p1-p2 and p3-p4; their end points count as
        // crossing.
        public static bool LineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4,
                                                   ref Vector2 result)
        {
            float t, u;
            if (!CrossingFractions(p1, p2, p3, p4, out t, out u))
                return false;
            if (t < 0f || t > 1f || u < 0f || u > 1f)
                return false;
            result = PointAlong(p1, p2, t);
            return true;
        }

        // Where the lines p1-p2 and p3-p4 cross, as the fraction t of the way from p1 to p2 and
        // u of the way from p3 to p4; false for parallel lines.
        static bool CrossingFractions(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, out float t,
                                      out float u)
        {
            Vector2 b = p2 - p1;
            Vector2 d = p4 - p3;
            float denominator = b.x * d.y - b.y * d.x;
            if (denominator == 0f)
            {
                t = u = 0f;
                return false;
            }
            Vector2 c = p3 - p1;
            t = (c.x * d.y - c.y * d.x) / denominator;
            u = (c.x * b.y - c.y * b.x) / denominator;
            return true;
        }

        static Vector2 PointAlong(Vector2 p1, Vector2 p2, float t)
        {
            return p1 + t * (p2 - p1);
        }

        // The nearer of the powers of two around value; a tie goes up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        // 0 counts as a power of two.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        // The smallest power of two at or above value; 0 for 0 and for negative values, and
        // int.MinValue (2^31) above 2^30.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);

        // Two-dimensional gradient noise, roughly 0 to 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);
    }
}
