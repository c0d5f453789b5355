#pragma once

// A spatial hash of agent boxes over square cells on the x-z plane: ids are registered in every
// cell their box touches and found again from a point and a radius by looking at no more than
// four cells. Cells beyond 16 bits are clamped to the last one that fits.
class wmProximityGrid
{
public:
    wmProximityGrid();
    ~wmProximityGrid();
    wmProximityGrid(const wmProximityGrid&) = delete;
    wmProximityGrid& operator=(const wmProximityGrid&) = delete;

    // At most 65535 items; the cell size must be positive and finite.
    bool init(int poolSize, float cellSize);
    void clear();
    void addItem(unsigned short id, float minx, float miny, float maxx, float maxy);
    // The distinct ids of the point's cell and of up to three neighbours the circle reaches.
    int queryItems(float x, float y, float radius, unsigned short* ids, int maxIds) const;

    // The ids registered in the cell, in chain order.
    int getItemCountAt(int x, int y) const;
    const int* getBounds() const { return m_bounds; }
    float getCellSize() const { return m_cellSize; }

private:
    struct Item
    {
        unsigned short id;
        short x;
        short y;
        unsigned short next;
    };

    void purge();
    int hashPos(int x, int y) const;
    // Appends the cell's items, at most maxIds in all; returns the new count.
    int collectCell(int x, int y, unsigned short* ids, int count, int maxIds) const;
    int appendDistinct(int x, int y, unsigned short* ids, int count, int maxIds,
                       unsigned short* scratch) const;

    float m_cellSize;
    float m_invCellSize;
    Item* m_pool;
    int m_poolHead;
    int m_poolSize;
    unsigned short* m_buckets;
    int m_bucketsSize;
    int m_bounds[4];
};

wmProximityGrid* wmAllocProximityGrid();
void wmFreeProximityGrid(wmProximityGrid* grid);
