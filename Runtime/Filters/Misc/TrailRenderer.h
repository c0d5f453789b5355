#pragma once

#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Gradient.h"

#include <list>

// Leaves a fading ribbon behind its moving game object (class 96). Once a frame, when the object
// has moved farther than the minimum distance from the newest point, its position is recorded
// with the game time; points older than their lifetime are dropped. The remaining points, newest
// first and the newest replaced by the object's current position, are drawn facing the camera,
// the width running from the start width at the object to the end width at the tail and the
// colour through the five keys. It is drawn only with more than two points. With autodestruct on
// it destroys its game object once it has shrunk back to two points or fewer after having had
// more. The points are not stored. Main thread only.
class TrailRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TrailRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    TrailRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    // No points, lifetime 5 seconds, minimum distance 0.1, widths 1 and 1, four opaque white keys
    // and a transparent white one, autodestruct off.
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Recomputed whenever asked: the world bounds are the trail bounds.
    void UpdateTransformInfo() override;
    // Expires and records points; queues itself again for the next frame.
    void UpdateRenderer() override;
    // Draws the ribbon for the current camera and takes its bounds; the sub-mesh index is not
    // used.
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_LineParameters.startWidth; }
    void SetStartWidth(float width) { m_LineParameters.startWidth = width; }
    float GetEndWidth() const { return m_LineParameters.endWidth; }
    void SetEndWidth(float width) { m_LineParameters.endWidth = width; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    const GradientDeprecated<5>& GetColors() const { return m_Colors; }
    GradientDeprecated<5>& GetColors() { return m_Colors; }
    bool GetAutodestruct() const { return m_AutodestructState != kAutodestructOff; }
    // Turning it on keeps an armed state.
    void SetAutodestruct(bool autodestruct);

    // The recorded points, newest first, and their times.
    const std::list<Vector3f>& GetPoints() const { return m_Points; }
    const std::list<float>& GetTimes() const { return m_TimeStamps; }
    const AABB& GetTrailBounds() const { return m_TrailBounds; }

private:
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructOn = 1,
        // The trail has had more than two points.
        kAutodestructArmed = 2,
    };

    static void OnTransformChangedMessage(void* receiver, int, MessageData&);
    void ExpirePoints(float now);
    void RecordPosition(float now);
    void UpdateContent();

    bool m_WasMoved;
    LineParameters m_LineParameters;
    std::list<Vector3f> m_Points;
    std::list<float> m_TimeStamps;
    float m_Time;
    float m_MinVertexDistance;
    GradientDeprecated<5> m_Colors;
    AABB m_TrailBounds;
    int m_AutodestructState;
};

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(m_LineParameters.startWidth, "m_StartWidth");
    transfer.Transfer(m_LineParameters.endWidth, "m_EndWidth");
    transfer.Transfer(m_Colors, "m_Colors");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    bool autodestruct = GetAutodestruct();
    transfer.Transfer(autodestruct, "m_Autodestruct");
    SetAutodestruct(autodestruct);
}
