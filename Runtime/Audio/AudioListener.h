#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class Transform;

// The ears of the game (class 81): while enabled on an active game object it gives the kit, every
// frame or every fixed step, its game object's position, velocity and orientation as the kit's one
// listener, and it puts its game object's filters on the master group so that they act on
// everything heard. Of several listeners the one enabled last is heard. It stores nothing of its
// own. Main thread only.
class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    // Registers the handler that chains a filter added to the game object at once.
    static void InitializeClass();
    static void CleanupClass() {}

    void Update() override;
    void FixedUpdate() override;
    // Sends the listener's attributes to the kit.
    void DoUpdate();
    // Rebuilds the master group's chain from the game object's filters, in component order.
    void ApplyFilters();
    // Gives up the game object's filter units before the kit closes.
    void Cleanup();
    // The transform of the game object; null without one.
    Transform* GetCurrentTransform() const;
    // Where the listener was at its last update (or at enabling).
    const Vector3f& GetPosition() const { return m_LastPosition; }
    // 0 automatic (resolved at the next update), 1 fixed steps, 2 frames.
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // In the manager's list of enabled listeners.
    ListNode<AudioListener> m_Node;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    static void OnDidAddComponent(void* receiver, int, MessageData&);

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
};

// Every loaded listener, in the object model's order.
std::vector<AudioListener*> FindLoadedAudioListeners();
