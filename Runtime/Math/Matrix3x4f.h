#pragma once

#include "Runtime/Math/Vector3f.h"

// An affine 3x4 float matrix: a 3x3 part and a translation column. Column-major: element (row r,
// column c) is m_Data[r + 3c], column 3 being the translation. Stored row by row, each element
// named "eRC". Default construction gives all zeros.
struct Matrix3x4f
{
    float m_Data[12];

    constexpr Matrix3x4f()
        : m_Data{}
    {
    }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }

    // The 3x3 part applied to v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // The 3x3 part applied to v, plus the translation.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return MultiplyVector3(v) + Vector3f(m_Data[9], m_Data[10], m_Data[11]);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[3][4] = {{"e00", "e01", "e02", "e03"},
                                                 {"e10", "e11", "e12", "e13"},
                                                 {"e20", "e21", "e22", "e23"}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row][column]);
    }
    static const char* GetTypeString() { return "Matrix3x4f"; }
};
