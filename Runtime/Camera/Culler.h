#pragma once

// Seam of the culling system, which lands with the cameras' culling. Until then it keeps no
// pending work, so there is nothing to flush before a scene is destroyed.
class Culler
{
public:
    // Finishes the pending culling work.
    static void FlushAll();
};
