#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Random vertex data for the vertex kernels' tests and benchmarks. Words that the kernels copy mix
// plain random bits with patterns that are not ordinary floats (signalling and quiet NaNs with
// payloads, a denormal, negative zero), which a copy through the floating-point unit could change.
class KernelTestData
{
public:
    explicit KernelTestData(unsigned seed)
        : m_Random(seed)
    {
    }

    void Floats(uint8_t* out, int count)
    {
        std::uniform_real_distribution<float> value(-10.0F, 10.0F);
        for (int i = 0; i < count; ++i)
        {
            const float f = value(m_Random);
            std::memcpy(out + 4 * i, &f, 4);
        }
    }

    void Words(uint8_t* out, int count)
    {
        static const uint32_t kOddPatterns[] = {0x7F800001, 0xFFC0DEAD, 0x7FBFFFFF, 0x00000001,
                                                0x80000000};
        for (int i = 0; i < count; ++i)
        {
            const uint32_t word = m_Next % 3 == 0 ? kOddPatterns[m_Next / 3 % 5] : m_Random();
            ++m_Next;
            std::memcpy(out + 4 * i, &word, 4);
        }
    }

    void Weights(uint8_t* out, int count)
    {
        std::uniform_real_distribution<float> value(0.0F, 1.0F);
        for (int i = 0; i < count; ++i)
        {
            const float w = value(m_Random);
            std::memcpy(out + 4 * i, &w, 4);
        }
    }

    void BoneIndices(uint8_t* out, int count, int boneCount)
    {
        std::uniform_int_distribution<int32_t> index(0, boneCount - 1);
        for (int i = 0; i < count; ++i)
        {
            const int32_t b = index(m_Random);
            std::memcpy(out + 4 * i, &b, 4);
        }
    }

    std::vector<Matrix4x4f> Matrices(size_t count)
    {
        std::uniform_real_distribution<float> value(-2.0F, 2.0F);
        std::vector<Matrix4x4f> matrices(count);
        for (Matrix4x4f& m : matrices)
        {
            for (int i = 0; i < 16; ++i)
                m[i] = value(m_Random);
        }
        return matrices;
    }

private:
    std::mt19937 m_Random;
    uint32_t m_Next = 0;
};
