#pragma once

// Seam of the level switch: the index of the level loaded last and the objects marked to survive
// level loads. It lands with the level loading; until then no level is switched to and no object
// can be marked, so resetting has nothing to forget.
class LevelLoading
{
public:
    // Forgets every object marked to survive level loads; `level` becomes the loaded level.
    void ResetLoadLevel(int level);
};

extern LevelLoading gLoadLevel;
