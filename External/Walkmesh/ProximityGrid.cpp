/*
 * Finds nearby agents without testing them all. addItem writes one pool item for each cell a box
 * covers and links it into a hash bucket's chain; queryItems walks the chains of the point's cell
 * and of the neighbours near it. Items are not removed singly: clear empties the grid, after which
 * the boxes are added afresh. Chains link by 16-bit pool index, with 0xffff as their end.
 */
#include "External/Walkmesh/ProximityGrid.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <cmath>
#include <cstring>

namespace
{
const unsigned short kNullItem = 0xffff;
const int kCellLimit = 0x7fff;
// Temporary lists of this many bytes or more come from the allocator instead of the stack.
const int kStackScratchBytes = 2000;
const int kScratchAlignment = 16;

// floor(value), clamped to the cells that fit 16 bits; NaN counts as the lowest.
int CellOf(float value)
{
    const float cell = std::floor(value);
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here
    // too. Clamping comes before the cast because converting an out-of-range float to int is
    // undefined.
    if (!(cell >= float(-kCellLimit - 1)))
        return -kCellLimit - 1;
    if (cell > float(kCellLimit))
        return kCellLimit;
    return int(cell);
}
} // namespace

wmProximityGrid* wmAllocProximityGrid()
{
    return wmNewObject<wmProximityGrid>();
}

void wmFreeProximityGrid(wmProximityGrid* grid)
{
    wmDeleteObject(grid);
}

wmProximityGrid::wmProximityGrid()
    : m_cellSize(0)
    , m_invCellSize(0)
    , m_pool(nullptr)
    , m_poolHead(0)
    , m_poolSize(0)
    , m_buckets(nullptr)
    , m_bucketsSize(0)
    , m_bounds{0, 0, 0, 0}
{
}

wmProximityGrid::~wmProximityGrid()
{
    purge();
}

void wmProximityGrid::purge()
{
    wmFree(m_buckets);
    wmFree(m_pool);
    m_buckets = nullptr;
    m_pool = nullptr;
    m_bucketsSize = 0;
    m_poolSize = 0;
    m_poolHead = 0;
}

bool wmProximityGrid::init(int poolSize, float cellSize)
{
    purge();
    // The pool size must stay below 0xffff, so that no item's index can be mistaken for the end of
    // a chain. The negated test also turns away a NaN cell size.
    if (poolSize <= 0 || poolSize >= int(kNullItem) || !(cellSize > 0) || !std::isfinite(cellSize))
        return false;
    m_cellSize = cellSize;
    m_invCellSize = 1.0F / cellSize;
    m_bucketsSize = int(wmNextPow2(unsigned(poolSize)));
    m_buckets = static_cast<unsigned short*>(
        wmAlloc(sizeof(unsigned short) * size_t(m_bucketsSize), kWmAllocPermanent));
    m_pool = static_cast<Item*>(wmAlloc(sizeof(Item) * size_t(poolSize), kWmAllocPermanent));
    if (m_buckets == nullptr || m_pool == nullptr)
    {
        purge();
        return false;
    }
    m_poolSize = poolSize;
    clear();
    return true;
}

void wmProximityGrid::clear()
{
    // Filling with 0xff bytes sets each 16-bit bucket to kNullItem. The pool needs no wiping,
    // since items are reached only through buckets.
    if (m_buckets != nullptr)
        std::memset(m_buckets, 0xff, sizeof(unsigned short) * size_t(m_bucketsSize));
    m_poolHead = 0;
    // The bounds start inside out, beyond any clamped cell, so the first box added replaces all
    // four.
    m_bounds[0] = 0xffff;
    m_bounds[1] = 0xffff;
    m_bounds[2] = -0xffff;
    m_bounds[3] = -0xffff;
}

int wmProximityGrid::hashPos(int x, int y) const
{
    // The bucket count is a power of two, so the mask acts as a remainder and negative cells work
    // through their unsigned form. With 8 buckets, cell (1, 0) goes to bucket 5 and cell (1, 1) to
    // 5 ^ 7 = 2.
    const unsigned int hash = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
    return int(hash & unsigned(m_bucketsSize - 1));
}

void wmProximityGrid::addItem(unsigned short id, float minx, float miny, float maxx, float maxy)
{
    if (m_pool == nullptr)
        return;
    const int iminx = CellOf(minx * m_invCellSize);
    const int iminy = CellOf(miny * m_invCellSize);
    const int imaxx = CellOf(maxx * m_invCellSize);
    const int imaxy = CellOf(maxy * m_invCellSize);
    m_bounds[0] = wmMin(m_bounds[0], iminx);
    m_bounds[1] = wmMin(m_bounds[1], iminy);
    m_bounds[2] = wmMax(m_bounds[2], imaxx);
    m_bounds[3] = wmMax(m_bounds[3], imaxy);

    for (int y = iminy; y <= imaxy; ++y)
    {
        for (int x = iminx; x <= imaxx; ++x)
        {
            // A full pool ends the walk, however many cells the box covers.
            if (m_poolHead >= m_poolSize)
                return;
            const int h = hashPos(x, y);
            const unsigned short index = (unsigned short)m_poolHead++;
            Item& item = m_pool[index];
            item.x = short(x);
            item.y = short(y);
            item.id = id;
            // The new item goes in front of its chain, so a walk meets the latest additions first.
            item.next = m_buckets[h];
            m_buckets[h] = index;
        }
    }
}

int wmProximityGrid::collectCell(int x, int y, unsigned short* ids, int count, int maxIds) const
{
    for (unsigned short i = m_buckets[hashPos(x, y)]; i != kNullItem && count < maxIds;
         i = m_pool[i].next)
    {
        const Item& item = m_pool[i];
        // Different cells can share a bucket, so the stored cell decides whether an item belongs.
        if (int(item.x) == x && int(item.y) == y)
            ids[count++] = item.id;
    }
    return count;
}

int wmProximityGrid::appendDistinct(int x, int y, unsigned short* ids, int count, int maxIds,
                                    unsigned short* scratch) const
{
    const int gathered = collectCell(x, y, scratch, 0, maxIds);
    // Only ids found before this cell are compared, because one addItem call registers its id at
    // most once per cell.
    const int known = count;
    for (int i = 0; i < gathered && count < maxIds; ++i)
    {
        bool seen = false;
        for (int j = 0; j < known && !seen; ++j)
            seen = ids[j] == scratch[i];
        if (!seen)
            ids[count++] = scratch[i];
    }
    return count;
}

int wmProximityGrid::queryItems(float x, float y, float radius, unsigned short* ids,
                                int maxIds) const
{
    if (m_pool == nullptr || maxIds <= 0)
        return 0;
    // This is the same product as in addItem, so equal coordinates round to the same cell.
    const int ownX = CellOf(x * m_invCellSize);
    const int ownY = CellOf(y * m_invCellSize);
    int count = collectCell(ownX, ownY, ids, 0, maxIds);
    if (count >= maxIds)
        return count;

    const int cx = CellOf(x / m_cellSize);
    const int cy = CellOf(y / m_cellSize);
    const float fx = x - float(cx) * m_cellSize;
    const float fy = y - float(cy) * m_cellSize;
    const float half = m_cellSize * 0.5F;
    // An axis needs no neighbour while the circle stays strictly inside the cell; otherwise the
    // nearer side is taken. With cells of 4, x = 5 and radius 1.5, cx is 1 and fx is 1, so dx is
    // -1 and column 0 is searched. One side per axis is enough while the radius is below half a
    // cell.
    const int dx = (radius < fx && fx < m_cellSize - radius) ? 0 : (fx < half ? -1 : 1);
    const int dy = (radius < fy && fy < m_cellSize - radius) ? 0 : (fy < half ? -1 : 1);

    int extra[3][2];
    int extraCount = 0;
    if (dx != 0 && dy == 0)
    {
        extra[extraCount][0] = cx + dx;
        extra[extraCount++][1] = cy;
    }
    else if (dx == 0 && dy != 0)
    {
        extra[extraCount][0] = cx;
        extra[extraCount++][1] = cy + dy;
    }
    else if (dx != 0 && dy != 0)
    {
        // The order matters when ids runs full: the border nearer to the point is served first,
        // the diagonal cell last.
        const bool xFirst = std::fabs(fx - half) > std::fabs(fy - half);
        extra[0][0] = xFirst ? cx + dx : cx;
        extra[0][1] = xFirst ? cy : cy + dy;
        extra[1][0] = xFirst ? cx : cx + dx;
        extra[1][1] = xFirst ? cy + dy : cy;
        extra[2][0] = cx + dx;
        extra[2][1] = cy + dy;
        extraCount = 3;
    }
    if (extraCount == 0)
        return count;

    unsigned short stackScratch[kStackScratchBytes / sizeof(unsigned short)];
    const size_t scratchBytes = sizeof(unsigned short) * size_t(maxIds);
    unsigned short* scratch = stackScratch;
    // With two-byte ids, 999 fit on the stack and 1000 go to the allocator. If that fails, the ids
    // of the point's own cell are still returned.
    if (scratchBytes >= size_t(kStackScratchBytes))
    {
        scratch = static_cast<unsigned short*>(
            malloc_internal(scratchBytes, kScratchAlignment, kMemNavigationTemp,
                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (scratch == nullptr)
            return count;
    }
    for (int i = 0; i < extraCount && count < maxIds; ++i)
    {
        // At the edge of the 16-bit range a neighbour can clamp back onto the point's own cell;
        // appendDistinct then adds none of its ids again.
        const int ex = wmClamp(extra[i][0], -kCellLimit - 1, kCellLimit);
        const int ey = wmClamp(extra[i][1], -kCellLimit - 1, kCellLimit);
        count = appendDistinct(ex, ey, ids, count, maxIds, scratch);
    }
    if (scratch != stackScratch)
        free_alloc_internal(scratch, kMemNavigationTemp);
    return count;
}

int wmProximityGrid::getItemCountAt(int x, int y) const
{
    if (m_pool == nullptr)
        return 0;
    int count = 0;
    for (unsigned short i = m_buckets[hashPos(x, y)]; i != kNullItem; i = m_pool[i].next)
    {
        if (int(m_pool[i].x) == x && int(m_pool[i].y) == y)
            ++count;
    }
    return count;
}
