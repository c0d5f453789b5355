#pragma once

#include "Runtime/Math/Matrix4x4f.h"

// A stack of up to 16 matrices that the immediate-mode drawing API saves the device's matrices
// on. Push keeps the matrix handed to it: a Pop followed by GetMatrix yields the matrix of the
// matching Push. Over- and underflow are reported and leave the stack unchanged.
class MatrixStack
{
public:
    static constexpr int kStackDepth = 16;

    MatrixStack() { Reset(); }

    // Depth 1 with the identity on top.
    void Reset();
    void Push(const float matrix[16]);
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int m_Depth;
};

// The stacks of the world, view and projection matrices.
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();
