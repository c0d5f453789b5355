#pragma once

#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Renderer.h"

#include <vector>

// Draws a polyline through its points as a flat ribbon facing the camera (class 120), its width
// and colour running linearly from the first point to the last. The points are in world space,
// or in the game object's space when not using world space. The ribbon is built again at every
// draw straight into the device's dynamic buffer; with fewer than two points the renderer has
// nothing to draw and stays out of the scene. Main thread only.
class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    // World space, widths 1 and 1, both colours opaque white, the points (0, 0, 0) and (0, 0, 1).
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Bounds of the points, in the space they are given in and carried into the other one.
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    // Draws the ribbon for the current camera; the sub-mesh index is not used.
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;

    // Keeps the first points; added points are at the origin until set. A negative count is
    // refused with an error.
    void SetVertexCount(int count);
    int GetVertexCount() const { return static_cast<int>(m_Positions.size()); }
    // An index outside the points is reported and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);
    void SetWidth(float startWidth, float endWidth);
    void SetColors(const ColorRGBAf& startColor, const ColorRGBAf& endColor);
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}
