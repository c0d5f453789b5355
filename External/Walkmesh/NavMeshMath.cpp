#include "External/Walkmesh/NavMeshMath.h"

void wmClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b,
                              const float* c)
{
    float ab[3], ac[3], ap[3];
    wmVsub(ab, b, a);
    wmVsub(ac, c, a);
    wmVsub(ap, p, a);
    const float d1 = wmVdot(ab, ap);
    const float d2 = wmVdot(ac, ap);
    if (d1 <= 0.0F && d2 <= 0.0F)
    {
        wmVcopy(closest, a);
        return;
    }

    float bp[3];
    wmVsub(bp, p, b);
    const float d3 = wmVdot(ab, bp);
    const float d4 = wmVdot(ac, bp);
    if (d3 >= 0.0F && d4 <= d3)
    {
        wmVcopy(closest, b);
        return;
    }

    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0F && d1 >= 0.0F && d3 <= 0.0F)
    {
        wmVmad(closest, a, ab, d1 / (d1 - d3));
        return;
    }

    float cp[3];
    wmVsub(cp, p, c);
    const float d5 = wmVdot(ab, cp);
    const float d6 = wmVdot(ac, cp);
    if (d6 >= 0.0F && d5 <= d6)
    {
        wmVcopy(closest, c);
        return;
    }

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0F && d2 >= 0.0F && d6 <= 0.0F)
    {
        wmVmad(closest, a, ac, d2 / (d2 - d6));
        return;
    }

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0F && (d4 - d3) >= 0.0F && (d5 - d6) >= 0.0F)
    {
        float bc[3];
        wmVsub(bc, c, b);
        wmVmad(closest, b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        return;
    }

    const float denom = 1.0F / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

float wmDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float* t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    const float dx = pt[0] - p[0];
    const float dz = pt[2] - p[2];
    const float lengthSqr = pqx * pqx + pqz * pqz;
    float along = pqx * dx + pqz * dz;
    if (lengthSqr > 0.0F)
        along /= lengthSqr;
    along = wmClamp(along, 0.0F, 1.0F);
    *t = along;
    return wmSqr(p[0] + along * pqx - pt[0]) + wmSqr(p[2] + along * pqz - pt[2]);
}

bool wmPointInPolygon(const float* pt, const float* verts, int vertCount)
{
    for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((pt[0] - vj[0]) * (vi[2] - vj[2]) < (pt[2] - vj[2]) * (vi[0] - vj[0]))
            return false;
    }
    return true;
}

bool wmDistancePtPolyEdgesSqr(const float* pt, const float* verts, int vertCount, float* edgeDist,
                              float* edgeT)
{
    bool inside = false;
    for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        edgeDist[j] = wmDistancePtSegSqr2D(pt, vj, vi, &edgeT[j]);
    }
    return inside;
}

namespace
{
// The 2D cross product u.z * v.x - u.x * v.z: positive when v lies on the inner side of an edge u
// of a polygon in the library's winding.
float Perp2D(const float* u, const float* v)
{
    return u[2] * v[0] - u[0] * v[2];
}

void ProjectPolygon(const float* axis, const float* poly, int vertCount, float* low, float* high)
{
    *low = *high = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < vertCount; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        *low = wmMin(*low, d);
        *high = wmMax(*high, d);
    }
}

bool OverlapRange(float amin, float amax, float bmin, float bmax, float eps)
{
    return !((amin + eps) > bmax || (amax - eps) < bmin);
}

// False when an edge normal of polyA separates the polygons.
bool NoSeparatingAxis(const float* polyA, int vertCountA, const float* polyB, int vertCountB)
{
    static const float kEps = 1e-4F;
    for (int i = 0, j = vertCountA - 1; i < vertCountA; j = i++)
    {
        const float* va = &polyA[j * 3];
        const float* vb = &polyA[i * 3];
        const float normal[3] = {vb[2] - va[2], 0.0F, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        ProjectPolygon(normal, polyA, vertCountA, &amin, &amax);
        ProjectPolygon(normal, polyB, vertCountB, &bmin, &bmax);
        if (!OverlapRange(amin, amax, bmin, bmax, kEps))
            return false;
    }
    return true;
}
} // namespace

bool wmIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int vertCount,
                              float* tmin, float* tmax, int* segMin, int* segMax)
{
    static const float kEps = 1e-8F;
    *tmin = 0.0F;
    *tmax = 1.0F;
    *segMin = -1;
    *segMax = -1;

    float dir[3];
    wmVsub(dir, p1, p0);
    for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
    {
        float edge[3], diff[3];
        wmVsub(edge, &verts[i * 3], &verts[j * 3]);
        wmVsub(diff, p0, &verts[j * 3]);
        const float n = Perp2D(edge, diff);
        const float d = Perp2D(dir, edge);
        if (std::fabs(d) < kEps)
        {
            // Parallel to the edge: outside its half-plane misses, inside it cannot leave here.
            if (n < 0.0F)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0F)
        {
            if (t > *tmin)
            {
                *tmin = t;
                *segMin = j;
                if (*tmin > *tmax)
                    return false;
            }
        }
        else if (t < *tmax)
        {
            *tmax = t;
            *segMax = j;
            if (*tmax < *tmin)
                return false;
        }
    }
    return true;
}

bool wmOverlapPolyPoly2D(const float* polyA, int vertCountA, const float* polyB, int vertCountB)
{
    return NoSeparatingAxis(polyA, vertCountA, polyB, vertCountB) &&
           NoSeparatingAxis(polyB, vertCountB, polyA, vertCountA);
}
