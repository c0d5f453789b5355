#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>
#include <vector>

class Renderer;
class Transform;

// The component that makes a set of renderers a level-of-detail group (class 205): up to eight
// levels, most detailed first, each with the screen-relative height down to which it is drawn
// and its renderers, plus a reference point and a size that stand for the whole object. While
// its game object is active it registers with the level-of-detail manager and stamps its
// renderers' scene nodes with its manager index and the levels they draw; disabled, it parks at
// the manager's reserved index 0 so that none of its renderers is drawn. A renderer belongs to at
// most one group: the first that stamps it. Levels and renderers come only from the stored
// record.
class LODGroup : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(LODGroup, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kMaximumLODLevels = 8
    };

    struct LODRenderer
    {
        PPtr<Renderer> renderer;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(renderer, "renderer");
        }
        static const char* GetTypeString() { return "LODRenderer"; }
    };

    struct LOD
    {
        // The level is drawn while the object's height relative to the screen is above this.
        float screenRelativeHeight = 0.0F;
        std::vector<LODRenderer> renderers;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
            transfer.Transfer(renderers, "renderers");
        }
        static const char* GetTypeString() { return "LOD"; }
    };

    LODGroup(MemLabelId label, ObjectCreationMode mode);
    ~LODGroup() override;

    // Make and free the level-of-detail manager with the class.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Three levels: 0.6, 0.3 and 0.1, without renderers.
    void SmartReset() override;
    // At most eight levels.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    Vector3f GetWorldReferencePoint() const;
    // The largest absolute component of the transform's world scale.
    float GetWorldSpaceScale() const;
    float GetWorldSpaceSize() const;

    // Bit i of the mask: a reference of level i names the renderer.
    void GetLODGroupIndexAndMask(const Renderer& renderer, int* index, uint32_t* mask) const;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    const LOD& GetLOD(int level) const { return m_LODs[level]; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    bool GetEnabled() const { return m_Enabled; }

    // -1 unregistered, 0 parked while disabled, else the group's index in the manager.
    int GetLODGroupManagerIndex() const { return m_LODGroupManagerIndex; }
    void SetLODGroupManagerIndex(int index) { m_LODGroupManagerIndex = index; }
    // The manager moved the group: its renderers' nodes follow.
    void NotifyLODGroupManagerIndexChange(int index);
    const std::vector<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }
    // A renderer that goes leaves the group's list.
    void RemoveFromCachedRenderers(Renderer* renderer);

    // Registers again (a registered or parked group) after the size or reference point changed.
    void SyncLODGroupManager();
    void UpdateEnabledState(bool active);
    void Create();
    void Cleanup();
    // A scale change recomputes the distances; any other change moves the selection point.
    void OnTransformChanged(int changeMask);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void OnTransformChangedMessage(void* receiver, int, MessageData& data);
    Transform* GetTransformPtr() const;
    void StampRenderer(Renderer& renderer, int level);

    Vector3f m_LocalReferencePoint;
    float m_Size;
    float m_ScreenRelativeTransitionHeight;
    std::vector<LOD> m_LODs;
    bool m_Enabled;
    int m_LODGroupManagerIndex;
    std::vector<Renderer*> m_CachedRenderers;
};

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
}
