#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <vector>

// Seam of the audio listener component (class 81): what the audio manager calls on a listener.
// The component lands with its own issue; until then no listener is loaded and these do nothing.
class AudioListener
{
public:
    AudioListener();

    void FixedUpdate();
    void Update();
    // Gives up the listener's filters on the closing kit.
    void Cleanup();
    // Puts the listener's filters on the restarted kit's master group.
    void ApplyFilters();

    // In the manager's list of enabled listeners.
    ListNode<AudioListener> m_Node;
};

// Every loaded listener, in the object model's order.
std::vector<AudioListener*> FindLoadedAudioListeners();
