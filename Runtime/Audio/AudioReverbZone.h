#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <vector>

// Seam of the reverb zone component (class 167): what the audio manager calls on a zone. The
// component lands with its own issue; until then no zone is loaded and these do nothing.
class AudioReverbZone
{
public:
    AudioReverbZone();

    void Update();
    // Gives up the zone's reverb on the closing kit.
    void Cleanup();
    // Makes the zone's reverb on the restarted kit.
    void Init();

    // In the manager's list of enabled zones.
    ListNode<AudioReverbZone> m_Node;
};

// Every loaded zone, in the object model's order.
std::vector<AudioReverbZone*> FindLoadedAudioReverbZones();
