#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"

class Object;

// A terrain a navigation mesh stands on: its origin and its terrain data.
struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
    static const char* GetTypeString() { return "HeightmapData"; }
};
