/*
 * Finds which objects can be seen from each view volume by testing lines between sample points.
 * Bake numbers the cells, turns portals into gates, prepares the objects' bounds and surface
 * points, and then fills one visibility set per cell. For this it makes a CellBake per cell, whose
 * PlaceSamples must run before SeesAny, since a cell without samples sees everything. Cells, their
 * spacings, their gates and their visibility sets are parallel lists under one cell index, which
 * differs from the volume index once a volume is not a view volume.
 */
#include "Tools/DataBuilder/OcclusionBake.h"

#include "Platform/OcclusionKit/OcclusionQuery.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
using OcclusionKit::Box;

// A sample every unit along a volume that names no resolution.
const float kDefaultSampleSpacing = 1.0F;
// Caps a cell at 64 * 64 * 64 = 262144 samples. An axis that would need more gets wider steps than
// the spacing asked for.
const int kMaxSamplesPerAxis = 64;
// A triangle's grid has at most this many steps along an edge.
const int kMaxTriangleSteps = 16;
// Samples keep this share of the volume's size from its faces, off the walls that often bound it.
const float kSampleInset = 1e-3F;
// A hit this close to either end of a line of sight does not block it: the line may start on a
// floor or end where a surface meets another.
const float kEndTolerance = 1e-4F;
// Lines through a shared edge of two triangles hit one of them.
const float kEdgeTolerance = 1e-5F;

Vector3f Min(const Box& box)
{
    return Vector3f(box.min[0], box.min[1], box.min[2]);
}

Vector3f Max(const Box& box)
{
    return Vector3f(box.max[0], box.max[1], box.max[2]);
}

bool BoxesMeet(const Box& a, const Box& b)
{
    return OcclusionKit::BoxesOverlap(a.min, a.max, b);
}

bool Contains(const Box& box, const Vector3f& point)
{
    return OcclusionKit::ContainsPoint(box, point.GetPtr());
}

// Whether the segment from p to q meets the box (touching counts).
bool SegmentMeetsBox(const Vector3f& p, const Vector3f& q, const Box& box)
{
    // Keeps the part of the segment, as fractions of its length, that lies between the box's faces
    // on the axes handled so far. From x = 0 to 10 against a box from 2 to 4, the x axis leaves
    // 0.2 to 0.4. Once the part is empty the segment misses.
    float enter = 0.0F;
    float exit = 1.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float delta = q[axis] - p[axis];
        // A segment parallel to this pair of faces is either between them all along or misses.
        // Handling it here avoids a division by zero.
        if (delta == 0.0F)
        {
            if (p[axis] < box.min[axis] || p[axis] > box.max[axis])
                return false;
            continue;
        }
        float t0 = (box.min[axis] - p[axis]) / delta;
        float t1 = (box.max[axis] - p[axis]) / delta;
        // Running towards negative values meets the max face first, so the two are put in order.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    return true;
}

// Whether the triangle blocks the segment from p to q strictly between its ends; both faces
// block.
bool SegmentHitsTriangle(const Vector3f& p, const Vector3f& q, const Vector3f* corners)
{
    // The Moller-Trumbore test. The direction is not normalised, so t below is a fraction of the
    // segment, not a distance.
    const Vector3f direction = q - p;
    const Vector3f edge1 = corners[1] - corners[0];
    const Vector3f edge2 = corners[2] - corners[0];
    const Vector3f h = Cross(direction, edge2);
    const float determinant = Dot(edge1, h);
    // Near zero the segment runs along the triangle's plane or the triangle has no area; neither
    // counts as a hit. Taking the absolute value is what lets both faces block.
    if (std::fabs(determinant) <= 1e-12F)
        return false;
    const float inverse = 1.0F / determinant;
    const Vector3f s = p - corners[0];
    const float u = inverse * Dot(s, h);
    // u and v are the hit's weights on the second and third corner. The hit is inside when both
    // are at least 0 and their sum at most 1, give or take the tolerance.
    if (u < -kEdgeTolerance || u > 1.0F + kEdgeTolerance)
        return false;
    const Vector3f k = Cross(s, edge1);
    const float v = inverse * Dot(direction, k);
    if (v < -kEdgeTolerance || u + v > 1.0F + kEdgeTolerance)
        return false;
    const float t = inverse * Dot(edge2, k);
    return t > kEndTolerance && t < 1.0F - kEndTolerance;
}

// The distance between samples of a volume.
float SampleSpacing(const OcclusionBakeInput::Volume& volume)
{
    if (volume.resolution <= 0)
        return kDefaultSampleSpacing;
    const Vector3f size = Max(volume.box) - Min(volume.box);
    const float longest = std::max(size.x, std::max(size.y, size.z));
    // At least 2, as the longest side is divided by count - 1. Resolution 5 on a side of 8 gives a
    // spacing of 2, and a resolution of 1 is treated as 2.
    const int count = std::clamp(volume.resolution, 2, kMaxSamplesPerAxis);
    return longest > 0.0F ? longest / static_cast<float>(count - 1) : kDefaultSampleSpacing;
}

// Fills the box evenly, face to face apart from the inset. The spacing is an upper limit unless
// the cap on samples applies, since the count is rounded up and the step then fitted to the
// extent.
std::vector<Vector3f> SampleGrid(const Box& box, float spacing)
{
    int counts[3];
    float first[3];
    float step[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float extent = box.max[axis] - box.min[axis];
        // A box flat along this axis gets a single layer of samples, which keeps the step from
        // being divided by zero.
        if (extent <= 0.0F)
        {
            counts[axis] = 1;
            first[axis] = box.min[axis];
            step[axis] = 0.0F;
            continue;
        }
        // An extent of 8 at spacing 2 gives 5 samples. The inset is then 0.008 and the step (8 -
        // 0.016) / 4 = 1.996.
        counts[axis] =
            std::clamp(static_cast<int>(std::ceil(extent / spacing)) + 1, 2, kMaxSamplesPerAxis);
        const float inset = extent * kSampleInset;
        first[axis] = box.min[axis] + inset;
        step[axis] = (extent - 2.0F * inset) / static_cast<float>(counts[axis] - 1);
    }
    std::vector<Vector3f> samples;
    samples.reserve(static_cast<size_t>(counts[0] * counts[1] * counts[2]));
    for (int x = 0; x < counts[0]; ++x)
        for (int y = 0; y < counts[1]; ++y)
            for (int z = 0; z < counts[2]; ++z)
                samples.emplace_back(first[0] + step[0] * static_cast<float>(x),
                                     first[1] + step[1] * static_cast<float>(y),
                                     first[2] + step[2] * static_cast<float>(z));
    return samples;
}

// Points on the object's surface: a grid on every triangle (its corners and edges included) and
// its centre, no closer than about the spacing, each point once.
std::vector<Vector3f> SurfacePoints(const OcclusionBakeInput::Object& object, float spacing)
{
    std::vector<Vector3f> points;
    // The bound leaves out one or two corners left over at the end of the list.
    for (size_t first = 0; first + 2 < object.triangles.size(); first += 3)
    {
        const Vector3f& a = object.triangles[first];
        const Vector3f edge1 = object.triangles[first + 1] - a;
        const Vector3f edge2 = object.triangles[first + 2] - a;
        const float longest =
            std::max(Magnitude(edge1), std::max(Magnitude(edge2), Magnitude(edge2 - edge1)));
        // The longest edge sets the steps for the whole triangle. An edge of 3 at spacing 1 gives
        // 3 steps, so 10 grid points and the centre; at 16 steps there are 153 and the centre.
        const int steps =
            std::clamp(static_cast<int>(std::ceil(longest / spacing)), 1, kMaxTriangleSteps);
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; i + j <= steps; ++j)
                points.push_back(a + edge1 * (static_cast<float>(i) / steps) +
                                 edge2 * (static_cast<float>(j) / steps));
        points.push_back(a + (edge1 + edge2) / 3.0F);
    }
    // Neighbouring triangles repeat the points of their shared edges. Sorting brings equal points
    // together, because std::unique drops only adjacent ones, and spares SeesAny the repeated
    // lines.
    std::sort(points.begin(), points.end(),
              [](const Vector3f& l, const Vector3f& r)
              { return std::tie(l.x, l.y, l.z) < std::tie(r.x, r.y, r.z); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

Box TriangleBounds(const std::vector<Vector3f>& triangles)
{
    // Starts reversed, so the first corner sets both ends. It stays reversed for an object without
    // triangles, which has nothing to block a line with in IsClear.
    Box box = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (const Vector3f& corner : triangles)
        for (int axis = 0; axis < 3; ++axis)
        {
            box.min[axis] = std::min(box.min[axis], corner[axis]);
            box.max[axis] = std::max(box.max[axis], corner[axis]);
        }
    return box;
}

// Answers visibility questions for one cell. It keeps references to the input and the occluder
// bounds, which must outlive it, and its own copy of the gates.
class CellBake
{
public:
    CellBake(const OcclusionBakeInput& input, const std::vector<Box>& occluderBounds,
             const std::vector<Box>& cellGates)
        : m_Input(input)
        , m_OccluderBounds(occluderBounds)
        , m_Gates(cellGates)
    {
    }

    // The samples of the cell outside its gates.
    void PlaceSamples(const Box& cell, float spacing)
    {
        for (const Vector3f& sample : SampleGrid(cell, spacing))
            if (std::none_of(m_Gates.begin(), m_Gates.end(),
                             [&](const Box& gate) { return Contains(gate, sample); }))
                m_Samples.push_back(sample);
    }

    // Whether a sample sees one of the points; with every sample in a gate, the cell cannot be
    // judged and sees everything.
    bool SeesAny(int object, const std::vector<Vector3f>& points) const
    {
        if (m_Samples.empty())
            return true;
        // Stops at the first clear line, so a visible object is usually settled early, while a
        // hidden one costs every pair of point and sample.
        for (const Vector3f& target : points)
            for (const Vector3f& sample : m_Samples)
                if (IsClear(sample, target, object))
                    return true;
        return false;
    }

private:
    bool IsClear(const Vector3f& from, const Vector3f& to, int target) const
    {
        // A target inside a gate's box is not blocked by that gate, since any line to it would
        // meet the box. Without the exception, something standing in a doorway would be hidden
        // from both of its cells.
        for (const Box& gate : m_Gates)
            if (!Contains(gate, to) && SegmentMeetsBox(from, to, gate))
                return false;
        for (size_t other = 0; other < m_Input.objects.size(); ++other)
        {
            // The target's own triangles do not block, so a point on its far side counts as seen
            // too. The box test spares most triangle tests for objects away from the line.
            if (static_cast<int>(other) == target ||
                !SegmentMeetsBox(from, to, m_OccluderBounds[other]))
                continue;
            const std::vector<Vector3f>& triangles = m_Input.objects[other].triangles;
            for (size_t first = 0; first + 2 < triangles.size(); first += 3)
                if (SegmentHitsTriangle(from, to, &triangles[first]))
                    return false;
        }
        return true;
    }

    const OcclusionBakeInput& m_Input;
    const std::vector<Box>& m_OccluderBounds;
    std::vector<Box> m_Gates;
    std::vector<Vector3f> m_Samples;
};
} // namespace

// The results are volume indices; Bake translates them to cell indices.
std::vector<int> OcclusionBake::TouchedCells(const OcclusionBakeInput& input, const Box& portal)
{
    std::vector<int> touched;
    for (size_t volume = 0; volume < input.volumes.size(); ++volume)
        if (input.volumes[volume].view && BoxesMeet(input.volumes[volume].box, portal))
            touched.push_back(static_cast<int>(volume));
    return touched;
}

OcclusionBakeResult OcclusionBake::Bake(const OcclusionBakeInput& input)
{
    OcclusionBakeResult result;
    OcclusionDataDescription& data = result.data;
    // Maps volumes to cells, -1 for those that are not view volumes: view, target only, view gives
    // 0, -1, 1.
    std::vector<int> cellOfVolume(input.volumes.size(), -1);
    std::vector<float> cellSpacing;
    for (size_t volume = 0; volume < input.volumes.size(); ++volume)
    {
        if (!input.volumes[volume].view)
            continue;
        cellOfVolume[volume] = static_cast<int>(data.cells.size());
        data.cells.push_back(input.volumes[volume].box);
        cellSpacing.push_back(SampleSpacing(input.volumes[volume]));
    }

    const uint32_t objectCount = static_cast<uint32_t>(input.objects.size());
    std::vector<std::vector<Box>> cellGates(data.cells.size());
    for (size_t portal = 0; portal < input.portals.size(); ++portal)
    {
        const std::vector<int> touched = TouchedCells(input, input.portals[portal]);
        // A gate joins exactly two cells, so other portals are passed over without using up a gate
        // number.
        if (touched.size() != 2)
            continue;
        OcclusionKit::Gate gate;
        gate.box = input.portals[portal];
        // Read before the push below, so the first gate gets objectCount itself. With 10 objects
        // the second gate has ID 11, clear of the object IDs.
        gate.userID = objectCount + static_cast<uint32_t>(result.gatePortals.size());
        for (int side = 0; side < 2; ++side)
        {
            const int cell = cellOfVolume[static_cast<size_t>(touched[side])];
            gate.cells[side] = static_cast<uint32_t>(cell);
            // Both cells need the box, as the gate is shut when looking from either side.
            cellGates[static_cast<size_t>(cell)].push_back(gate.box);
        }
        data.gates.push_back(gate);
        result.gatePortals.push_back(static_cast<int>(portal));
    }

    std::vector<Box> occluderBounds;
    std::vector<bool> tested;
    for (uint32_t object = 0; object < objectCount; ++object)
    {
        const OcclusionBakeInput::Object& source = input.objects[object];
        data.objects.push_back({object, source.bounds});
        // Blocking uses the box of the triangles themselves, so it encloses them whatever the
        // bounds given for the object.
        occluderBounds.push_back(TriangleBounds(source.triangles));
        // False means the object goes into every cell's set without any line being tested.
        tested.push_back(source.triangles.size() >= 3 &&
                         std::any_of(input.volumes.begin(), input.volumes.end(),
                                     [&](const OcclusionBakeInput::Volume& volume) {
                                         return volume.target &&
                                                BoxesMeet(volume.box, source.bounds);
                                     }));
    }

    // The finest spacing of all cells, so one set of surface points per object serves every cell.
    // Without cells the points are not used.
    const float targetSpacing = cellSpacing.empty()
                                    ? kDefaultSampleSpacing
                                    : *std::min_element(cellSpacing.begin(), cellSpacing.end());
    std::vector<std::vector<Vector3f>> surfaces(objectCount);
    for (uint32_t object = 0; object < objectCount; ++object)
        if (tested[object])
            surfaces[object] = SurfacePoints(input.objects[object], targetSpacing);

    data.visibility.resize(data.cells.size());
    for (size_t cell = 0; cell < data.cells.size(); ++cell)
    {
        // A new one for each cell, because PlaceSamples adds to the samples already there.
        CellBake bake(input, occluderBounds, cellGates[cell]);
        bake.PlaceSamples(data.cells[cell], cellSpacing[cell]);
        for (uint32_t object = 0; object < objectCount; ++object)
            if (!tested[object] || BoxesMeet(data.cells[cell], data.objects[object].bounds) ||
                bake.SeesAny(static_cast<int>(object), surfaces[object]))
                data.visibility[cell].push_back(static_cast<int>(object));
    }
    return result;
}
