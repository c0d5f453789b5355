/*
 * Sets up the default gradient and evaluates a gradient at a given time. The time is rounded to 16
 * bits to choose the bracketing keys, while the blend weight uses the unrounded time. Colour and
 * alpha are searched separately, as their key times differ, and are joined at the end.
 */
#include "Runtime/Math/GradientNEW.h"

#include <algorithm>

GradientNEW::GradientNEW()
    : m_ColorTime{}
    , m_AlphaTime{}
    , m_NumColorKeys(2)
    , m_NumAlphaKeys(2)
{
    m_Key[0] = m_Key[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTime[1] = m_AlphaTime[1] = 65535;
}

namespace
{
// Walks the keys in order and returns the index pair that brackets word and the weight of the
// later key: (last, last, 0) past the last key and (0, 0, 0) before the first.
struct KeySpan
{
    int from;
    int to;
    float weight;
};

KeySpan FindSpan(const uint16_t* times, int count, uint16_t word, float time)
{
    for (int i = 0; i < count; ++i)
    {
        // The strict test makes a time equal to a key start that key's span. With keys at 0 and
        // 65535, time 0.25 gives word 16384, the pair (0, 1) and weight 0.25.
        if (word < times[i])
        {
            const int previous = std::max(i - 1, 0);
            const float weight = InverseLerp01Safe(WordToNormalized(times[previous]),
                                                   WordToNormalized(times[i]), time);
            return {previous, i, weight};
        }
    }
    return {count - 1, count - 1, 0.0F};
}

int UsableKeys(uint8_t count)
{
    return std::min<int>(count, GradientNEW::kMaxKeys);
}
} // namespace

ColorRGBA32 GradientNEW::EvaluateSlow(float time) const
{
    const uint16_t word = NormalizedToWord(time);

    ColorRGBAf color(1.0F, 1.0F, 1.0F, 1.0F);
    const int colorKeys = UsableKeys(m_NumColorKeys);
    if (colorKeys > 0)
    {
        const KeySpan span = FindSpan(m_ColorTime, colorKeys, word, time);
        color = Lerp(ColorRGBAf(m_Key[span.from]), ColorRGBAf(m_Key[span.to]), span.weight);
    }

    float alpha = 1.0F;
    const int alphaKeys = UsableKeys(m_NumAlphaKeys);
    if (alphaKeys > 0)
    {
        const KeySpan span = FindSpan(m_AlphaTime, alphaKeys, word, time);
        alpha = (1.0F - span.weight) * (m_Key[span.from].a / 255.0F) +
                span.weight * (m_Key[span.to].a / 255.0F);
    }

    // The alpha that came out of the colour blend followed the colour key times, so it is
    // replaced.
    color.a = alpha;
    return ColorRGBA32(color);
}
