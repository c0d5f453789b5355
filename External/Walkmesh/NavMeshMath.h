#pragma once

#include <cmath>

// The geometry helpers of the navigation library, on vectors of three floats (x, y up, z). "2D"
// means the x-z plane. Polygons are wound so that wmPointInPolygon takes their inside as inside:
// wmTriArea2D of three consecutive corners is positive.

// False for a missing vector too, so that callers check a caller's vector in one step.
inline bool wmFinite3(const float* v)
{
    return v != nullptr && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

template <class T>
inline T wmMin(T a, T b)
{
    return a < b ? a : b;
}

template <class T>
inline T wmMax(T a, T b)
{
    return a > b ? a : b;
}

template <class T>
inline T wmSqr(T a)
{
    return a * a;
}

template <class T>
inline T wmClamp(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

inline void wmVcopy(float* dest, const float* a)
{
    dest[0] = a[0];
    dest[1] = a[1];
    dest[2] = a[2];
}

inline void wmVset(float* dest, float x, float y, float z)
{
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
}

inline void wmVadd(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] + b[0];
    dest[1] = a[1] + b[1];
    dest[2] = a[2] + b[2];
}

inline void wmVsub(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] - b[0];
    dest[1] = a[1] - b[1];
    dest[2] = a[2] - b[2];
}

inline void wmVscale(float* dest, const float* a, float scale)
{
    dest[0] = a[0] * scale;
    dest[1] = a[1] * scale;
    dest[2] = a[2] * scale;
}

// dest = a + b * scale
inline void wmVmad(float* dest, const float* a, const float* b, float scale)
{
    dest[0] = a[0] + b[0] * scale;
    dest[1] = a[1] + b[1] * scale;
    dest[2] = a[2] + b[2] * scale;
}

inline void wmVlerp(float* dest, const float* a, const float* b, float t)
{
    dest[0] = a[0] + (b[0] - a[0]) * t;
    dest[1] = a[1] + (b[1] - a[1]) * t;
    dest[2] = a[2] + (b[2] - a[2]) * t;
}

inline void wmVmin(float* low, const float* v)
{
    low[0] = wmMin(low[0], v[0]);
    low[1] = wmMin(low[1], v[1]);
    low[2] = wmMin(low[2], v[2]);
}

inline void wmVmax(float* high, const float* v)
{
    high[0] = wmMax(high[0], v[0]);
    high[1] = wmMax(high[1], v[1]);
    high[2] = wmMax(high[2], v[2]);
}

inline float wmVdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float wmVlenSqr(const float* v)
{
    return wmVdot(v, v);
}

inline float wmVlen(const float* v)
{
    return std::sqrt(wmVlenSqr(v));
}

inline float wmVdistSqr(const float* a, const float* b)
{
    return wmSqr(b[0] - a[0]) + wmSqr(b[1] - a[1]) + wmSqr(b[2] - a[2]);
}

inline float wmVdist(const float* a, const float* b)
{
    return std::sqrt(wmVdistSqr(a, b));
}

inline float wmVdist2DSqr(const float* a, const float* b)
{
    return wmSqr(b[0] - a[0]) + wmSqr(b[2] - a[2]);
}

inline float wmVdist2D(const float* a, const float* b)
{
    return std::sqrt(wmVdist2DSqr(a, b));
}

// The caller guarantees a non-zero vector.
inline void wmVnormalize(float* v)
{
    wmVscale(v, v, 1.0F / wmVlen(v));
}

inline bool wmVequal(const float* a, const float* b)
{
    static const float kThresholdSqr = 1.0F / 268435456.0F; // 2^-28
    return wmVdistSqr(a, b) < kThresholdSqr;
}

inline float wmTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

inline bool wmOverlapQuantBounds(const unsigned short* amin, const unsigned short* amax,
                                 const unsigned short* bmin, const unsigned short* bmax)
{
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] &&
           amin[2] <= bmax[2] && amax[2] >= bmin[2];
}

inline bool wmOverlapBounds(const float* amin, const float* amax, const float* bmin,
                            const float* bmax)
{
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] &&
           amin[2] <= bmax[2] && amax[2] >= bmin[2];
}

// 0 stays 0, a power of two stays itself; values above 2^31 give 0.
inline unsigned int wmNextPow2(unsigned int v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v++;
    return v;
}

// The floor of the binary logarithm; 0 for 0.
inline unsigned int wmIlog2(unsigned int v)
{
    unsigned int result = 0;
    while (v >>= 1)
        ++result;
    return result;
}

// The point of triangle abc nearest to p in 3D.
void wmClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b,
                              const float* c);

// The squared 2D distance from pt to segment pq; *t is the clamped parameter of the nearest point.
float wmDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float* t);

bool wmPointInPolygon(const float* pt, const float* verts, int vertCount);

// A crossing-number inside test, and for every edge j -> i the squared 2D distance and parameter
// of its nearest point, stored at index j.
bool wmDistancePtPolyEdgesSqr(const float* pt, const float* verts, int vertCount, float* edgeDist,
                              float* edgeT);

// Clips segment p0 p1 against the convex polygon: the entering and leaving parameters and edge
// indices (-1 when the segment starts or ends inside). False when it misses the polygon.
bool wmIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int vertCount,
                              float* tmin, float* tmax, int* segMin, int* segMax);

// The height of triangle abc below or above p; false when p lies outside it in 2D. Inline: the
// polygon height queries of the path search take it for every polygon they reach.
inline bool wmClosestHeightPointTriangle(const float* p, const float* a, const float* b,
                                         const float* c, float* height)
{
    static const float kEps = 1e-4F;
    float v0[3], v1[3], v2[3];
    wmVsub(v0, c, a);
    wmVsub(v1, b, a);
    wmVsub(v2, p, a);

    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // A triangle without area in 2D holds no point.
    if (!(std::fabs(denom) > 0.0F))
        return false;
    const float invDenom = 1.0F / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    if (u >= -kEps && v >= -kEps && (u + v) <= 1.0F + kEps)
    {
        *height = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

bool wmOverlapPolyPoly2D(const float* polyA, int vertCountA, const float* polyB, int vertCountB);
