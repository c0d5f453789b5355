using System;

namespace VektuEngine
{
    // An RGBA colour of one byte per channel; the same bytes as the native ColorRGBA32. Equality
    // and hashing are the runtime's own for value types.
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Each channel clamped to [0, 1], scaled by 255 and truncated, never rounded; NaN gives 0.
        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(Mathf.Clamp01(c.r) * 255f), ToByte(Mathf.Clamp01(c.g) * 255f),
                               ToByte(Mathf.Clamp01(c.b) * 255f), ToByte(Mathf.Clamp01(c.a) * 255f));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
        }

        // Each channel truncated like the conversion from Color; t is clamped to [0, 1].
        public static Color32 Lerp(Color32 a, Color32 b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Color32(ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t),
                               ToByte(a.b + (b.b - a.b) * t), ToByte(a.a + (b.a - a.a) * t));
        }

        // Truncated toward zero to an unsigned integer and cut to its low 8 bits; the callers
        // keep the value within 0 to 255 except for NaN, which gives 0.
        static byte ToByte(float value)
        {
            return value >= 0f ? (byte)(uint)value : (byte)0;
        }

        public override string ToString()
        {
            return String.Format(Color.ComponentFormat, r, g, b, a);
        }

        public string ToString(string format)
        {
            return String.Format(Color.ComponentFormat, r.ToString(format), g.ToString(format),
                                 b.ToString(format), a.ToString(format));
        }
    }
}
