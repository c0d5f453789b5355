/*
 * Picks a velocity for an agent by scoring candidates against nearby circles and wall segments and
 * keeping the one with the lowest penalty. After init, the caller adds obstacles and calls one of
 * the two samplers, which prepare the obstacles, copy the parameters and run processSample on the
 * candidates; reset empties the lists for the next use. The grid sampler tries one even lattice,
 * while the adaptive one narrows a ring pattern around its best result over several passes. A
 * debug object, if given, records the scored samples.
 */
#include "External/Walkmesh/ObstacleAvoidance.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace
{
const float kPi = 3.14159265358979323846F;

float Dot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}

float* AllocFloats(int count)
{
    return static_cast<float*>(wmAlloc(sizeof(float) * size_t(count), kWmAllocPermanent));
}

// The effort of moving for a time at squared speed v2 when w2 is the desired squared speed.
float Effort(float time, float speedSqr, float desiredSpeedSqr)
{
    // Two seconds at the desired speed give 4, at rest 2. desiredSpeedSqr is a divisor and must
    // not be 0; energyPenalty checks the speed first.
    return (1 + speedSqr / desiredSpeedSqr) * time;
}

// The hit time t / h of the circle of radius r around the end, h being |u|^2.
bool IsectRayEndCircle(const float* o, const float* u, const float* end, float r, float* t)
{
    float m[3];
    wmVsub(m, o, end);
    const float b = Dot2D(m, u);
    const float h = wmVlenSqr(u);
    if (h < 0.001F)
        return false;
    // The smaller root of h*s^2 + 2*b*s + |m|^2 - r^2 = 0 is the entry. From x = 0 with u = 10
    // along x, an end at x = 5 and r = 1: b = -50, h = 100, disc = 100, hit = 40 and t = 0.4,
    // which is x = 4.
    const float disc = b * b - h * (Dot2D(m, m) - r * r);
    if (!(disc >= 0))
        return false;
    const float hit = -(b + std::sqrt(disc));
    // A start inside the circle gives a negative entry and so no hit; a value above h lies past
    // the end of the ray.
    if (!(hit >= 0 && hit <= h))
        return false;
    *t = hit / h;
    return true;
}

template <class T>
T* AllocArray(int count)
{
    return static_cast<T*>(wmAlloc(sizeof(T) * size_t(count), kWmAllocPermanent));
}
} // namespace

// Intersects the ray o + u*t, for t from 0 to 1, with the segment p to q in the x-z plane. With o
// at the origin, u = (4, 0, 0) and a wall from (2, 0, -1) to (2, 0, 1), d is -8 and both ts and s
// are 0.5. t is written only on a hit.
bool wmIsectRaySeg(const float* o, const float* u, const float* p, const float* q, float* t)
{
    float v[3], w[3];
    wmVsub(v, q, p);
    wmVsub(w, o, p);
    const float d = u[2] * v[0] - u[0] * v[2];
    // Parallel lines bring d close to 0. The negated tests also reject NaN.
    if (!(std::fabs(d) >= 1e-6F))
        return false;
    const float ts = (v[2] * w[0] - v[0] * w[2]) / d;
    if (!(ts >= 0 && ts <= 1))
        return false;
    const float s = (u[2] * w[0] - u[0] * w[2]) / d;
    if (!(s >= 0 && s <= 1))
        return false;
    *t = ts;
    return true;
}

// Finds when a point moving along u comes within r of the segment: first the long side facing the
// start, then the round ends. A start already inside is no hit; processSample handles contact
// through the touch flag.
bool wmIsectRayCapsule(const float* o, const float* u, const float* a, const float* b, float r,
                       float* t)
{
    float along;
    if (wmDistancePtSegSqr2D(o, a, b, &along) < r * r)
        return false;
    float e[3];
    wmVsub(e, b, a);
    const float length = std::sqrt(e[0] * e[0] + e[2] * e[2]);
    // A segment of zero length has no normal and is left to the end circles.
    if (length > 0)
    {
        float n[3] = {-e[2] / length, 0, e[0] / length};
        float rel[3];
        wmVsub(rel, o, a);
        const float lineDist = Dot2D(n, rel);
        // Closer to the wall's line than this, the start lies beyond one of the ends and can only
        // meet a round end. For a wall at x = 2 from z = -1 to z = 1, r = 0.5 and a start at the
        // origin, the side moves to x = 1.5, which u = (4, 0, 0) reaches at t = 0.375.
        if (std::fabs(lineDist) > r)
        {
            if (lineDist < 0)
                wmVscale(n, n, -1);
            float pa[3], pb[3];
            wmVmad(pa, a, n, r);
            wmVmad(pb, b, n, r);
            if (wmIsectRaySeg(o, u, pa, pb, t))
                return true;
        }
    }
    // The nearer end goes first, since its hit is returned without a look at the other.
    const bool aFirst = wmVdist2DSqr(o, a) <= wmVdist2DSqr(o, b);
    return IsectRayEndCircle(o, u, aFirst ? a : b, r, t) ||
           IsectRayEndCircle(o, u, aFirst ? b : a, r, t);
}

// Suits the adaptive sampler: 7 directions on 3 rings plus the centre make 22 candidates a pass,
// at most 66 in 3 passes. With gridSize 0 the grid sampler scores none, and the two zero weights
// switch off the current-velocity and energy terms.
wmObstacleAvoidanceParams wmDefaultObstacleAvoidanceParams()
{
    wmObstacleAvoidanceParams params;
    params.velBias = 0.7F;
    params.weightDesVel = 1.0F;
    params.weightCurVel = 0.0F;
    params.weightSide = 0.8F;
    params.weightToi = 1.0F;
    params.weightEnergy = 0.0F;
    params.horizTime = 2.0F;
    params.gridSize = 0;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    return params;
}

wmObstacleAvoidanceDebugData* wmAllocObstacleAvoidanceDebugData()
{
    return wmNewObject<wmObstacleAvoidanceDebugData>();
}

void wmFreeObstacleAvoidanceDebugData(wmObstacleAvoidanceDebugData* data)
{
    wmDeleteObject(data);
}

wmObstacleAvoidanceDebugData::wmObstacleAvoidanceDebugData()
    : m_nsamples(0)
    , m_maxSamples(0)
    , m_vel(nullptr)
    , m_ssize(nullptr)
    , m_pen(nullptr)
    , m_vpen(nullptr)
    , m_vcpen(nullptr)
    , m_spen(nullptr)
    , m_tpen(nullptr)
{
}

wmObstacleAvoidanceDebugData::~wmObstacleAvoidanceDebugData()
{
    purge();
}

void wmObstacleAvoidanceDebugData::purge()
{
    for (float** array : {&m_vel, &m_ssize, &m_pen, &m_vpen, &m_vcpen, &m_spen, &m_tpen})
    {
        wmFree(*array);
        *array = nullptr;
    }
    m_maxSamples = 0;
    m_nsamples = 0;
}

// Makes room for maxSamples, all or nothing. Earlier arrays are released even when it fails, and
// the capacity is set last, so after a failure addSample takes nothing.
bool wmObstacleAvoidanceDebugData::init(int maxSamples)
{
    purge();
    if (maxSamples <= 0)
        return false;
    m_vel = AllocFloats(maxSamples * 3);
    bool allocated = m_vel != nullptr;
    for (float** array : {&m_ssize, &m_pen, &m_vpen, &m_vcpen, &m_spen, &m_tpen})
    {
        *array = AllocFloats(maxSamples);
        allocated = allocated && *array != nullptr;
    }
    if (!allocated)
    {
        purge();
        return false;
    }
    m_maxSamples = maxSamples;
    return true;
}

void wmObstacleAvoidanceDebugData::reset()
{
    m_nsamples = 0;
}

// Stores a scored candidate at one index across the parallel arrays. Samples beyond the capacity
// are dropped silently.
void wmObstacleAvoidanceDebugData::addSample(const float* vel, float ssize, float pen, float vpen,
                                             float vcpen, float spen, float tpen)
{
    if (m_nsamples >= m_maxSamples)
        return;
    wmVcopy(&m_vel[m_nsamples * 3], vel);
    m_ssize[m_nsamples] = ssize;
    m_pen[m_nsamples] = pen;
    m_vpen[m_nsamples] = vpen;
    m_vcpen[m_nsamples] = vcpen;
    m_spen[m_nsamples] = spen;
    m_tpen[m_nsamples] = tpen;
    ++m_nsamples;
}

// Stretches the penalty arrays to 0..1, each by its own lowest and highest value: 2, 3 and 6
// become 0, 0.25 and 1. The scales differ, so afterwards the parts no longer add up to the total.
void wmObstacleAvoidanceDebugData::normalizeSamples()
{
    for (float* array : {m_pen, m_vpen, m_vcpen, m_spen, m_tpen})
    {
        if (m_nsamples == 0)
            return;
        float low = FLT_MAX, high = -FLT_MAX;
        for (int i = 0; i < m_nsamples; ++i)
        {
            low = wmMin(low, array[i]);
            high = wmMax(high, array[i]);
        }
        const float range = high - low;
        // Nearly equal values are not stretched, as that would magnify noise or divide by 0; they
        // end up close to 0.
        const float scale = range > 0.001F ? 1.0F / range : 1.0F;
        for (int i = 0; i < m_nsamples; ++i)
            array[i] = wmClamp((array[i] - low) * scale, 0.0F, 1.0F);
    }
}

wmObstacleAvoidanceQuery* wmAllocObstacleAvoidanceQuery()
{
    return wmNewObject<wmObstacleAvoidanceQuery>();
}

void wmFreeObstacleAvoidanceQuery(wmObstacleAvoidanceQuery* query)
{
    wmDeleteObject(query);
}

wmObstacleAvoidanceQuery::wmObstacleAvoidanceQuery()
    : m_params(wmDefaultObstacleAvoidanceParams())
    , m_invHorizTime(0)
    , m_vmax(0)
    , m_invVmax(0)
    , m_maxCircles(0)
    , m_circles(nullptr)
    , m_ncircles(0)
    , m_maxSegments(0)
    , m_segments(nullptr)
    , m_nsegments(0)
{
}

wmObstacleAvoidanceQuery::~wmObstacleAvoidanceQuery()
{
    purge();
}

void wmObstacleAvoidanceQuery::purge()
{
    wmFree(m_circles);
    wmFree(m_segments);
    m_circles = nullptr;
    m_segments = nullptr;
    m_maxCircles = 0;
    m_maxSegments = 0;
    m_ncircles = 0;
    m_nsegments = 0;
}

// Sets the capacities. A capacity of 0 is allowed and leaves that array null, which the add
// methods then do not touch. Earlier obstacles are gone even when it returns false.
bool wmObstacleAvoidanceQuery::init(int maxCircles, int maxSegments)
{
    purge();
    if (maxCircles < 0 || maxSegments < 0)
        return false;
    if (maxCircles > 0)
    {
        m_circles = AllocArray<wmObstacleCircle>(maxCircles);
        if (m_circles == nullptr)
            return false;
    }
    if (maxSegments > 0)
    {
        m_segments = AllocArray<wmObstacleSegment>(maxSegments);
        if (m_segments == nullptr)
        {
            purge();
            return false;
        }
    }
    m_maxCircles = maxCircles;
    m_maxSegments = maxSegments;
    return true;
}

void wmObstacleAvoidanceQuery::reset()
{
    m_ncircles = 0;
    m_nsegments = 0;
}

// Copies a circle in; dp and np hold nothing useful until prepare. Circles beyond the capacity are
// ignored, so the order of adding decides which ones count.
void wmObstacleAvoidanceQuery::addCircle(const float* pos, float rad, const float* vel,
                                         const float* dvel)
{
    if (m_ncircles >= m_maxCircles)
        return;
    wmObstacleCircle& circle = m_circles[m_ncircles++];
    wmVcopy(circle.p, pos);
    circle.rad = rad;
    wmVcopy(circle.vel, vel);
    wmVcopy(circle.dvel, dvel);
}

// The order of p and q matters: for a touched wall, processSample takes from it which side is
// blocked.
void wmObstacleAvoidanceQuery::addSegment(const float* p, const float* q, unsigned char capsule)
{
    if (m_nsegments >= m_maxSegments)
        return;
    wmObstacleSegment& segment = m_segments[m_nsegments++];
    wmVcopy(segment.p, p);
    wmVcopy(segment.q, q);
    segment.capsule = capsule;
    segment.touch = 0;
}

// Works out, once per sampling call, what depends on the agent but not on the candidate. It has to
// run after the last obstacle is added and before processSample.
void wmObstacleAvoidanceQuery::prepare(const float* pos, const float* dvel, float clearance)
{
    for (int i = 0; i < m_ncircles; ++i)
    {
        wmObstacleCircle& circle = m_circles[i];
        wmVsub(circle.dp, circle.p, pos);
        // Centres on the same spot have no direction between them; x is picked so that normalizing
        // does not divide by nearly 0.
        if (wmVlenSqr(circle.dp) < 1e-5F)
            circle.dp[0] = 1;
        wmVnormalize(circle.dp);
        float dv[3];
        wmVsub(dv, circle.dvel, dvel);
        // np is the side to which the circle wants to drift relative to the agent, and moving
        // there is penalized. Head-on, a is 0 and the first branch applies: dp (1, 0, 0) gives np
        // (0, 0, 1), while the other agent's dp (-1, 0, 0) gives (0, 0, -1), so the two turn to
        // opposite sides.
        const float a = circle.dp[2] * dv[0] - circle.dp[0] * dv[2];
        if (a < 0.01F)
            wmVset(circle.np, -circle.dp[2], 0, circle.dp[0]);
        else
            wmVset(circle.np, circle.dp[2], 0, -circle.dp[0]);
    }
    // The slack of 0.01 lets an agent resting right at its clearance count as touching.
    const float touchSqr = wmSqr(clearance + 0.01F);
    for (int i = 0; i < m_nsegments; ++i)
    {
        wmObstacleSegment& segment = m_segments[i];
        float t;
        segment.touch = wmDistancePtSegSqr2D(pos, segment.p, segment.q, &t) < touchSqr ? 1 : 0;
    }
}

void wmObstacleAvoidanceQuery::setSamplingState(const wmObstacleAvoidanceParams* params, float vmax)
{
    m_params = *params;
    // A horizon or speed that is not positive would divide by zero: its inverse counts as 0.
    m_invHorizTime = m_params.horizTime > 0 ? 1.0F / m_params.horizTime : 0;
    m_vmax = vmax;
    m_invVmax = vmax > 0 ? 1.0F / vmax : 0;
}

// Compares following the candidate for horizTime and then heading straight for the target with
// heading straight there from the start. At speed 2, distance 10 and horizon 2, the direct
// velocity costs 4 + 6 against 10, ratio 1; standing still costs 2 + 10, ratio 1.2. target is read
// only when weightEnergy is positive.
float wmObstacleAvoidanceQuery::energyPenalty(const float* vcand, const float* pos,
                                              const float* dvel, const float* target) const
{
    if (!(m_params.weightEnergy > 0))
        return 0;
    const float speed = wmVlen(dvel);
    const float distance = wmVdist2D(pos, target);
    // The speed is a divisor below, and a target within reach during the horizon leaves no later
    // stretch to compare.
    if (!(speed > 0.001F) || !(distance > speed * m_params.horizTime) || !(distance > 0))
        return 0;
    const float speedSqr = speed * speed;
    float ahead[3];
    wmVmad(ahead, pos, vcand, m_params.horizTime);
    const float candidateSqr = vcand[0] * vcand[0] + vcand[2] * vcand[2];
    const float spent = Effort(m_params.horizTime, candidateSqr, speedSqr) +
                        Effort(wmVdist2D(ahead, target) / speed, speedSqr, speedSqr);
    return m_params.weightEnergy * spent / Effort(distance / speed, speedSqr, speedSqr);
}

// Adds up the weighted penalties of one candidate; lower is better. tmin starts at the horizon, so
// later hits do not count. Both prepare and setSamplingState must have run.
float wmObstacleAvoidanceQuery::processSample(const float* vcand, float cs, const float* pos,
                                              float rad, float clearance, const float* vel,
                                              const float* dvel, const float* target,
                                              wmObstacleAvoidanceDebugData* debug)
{
    float tmin = m_params.horizTime;
    float side = 0;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const wmObstacleCircle& circle = m_circles[i];
        float v[3];
        // The relative velocity is 2 * vcand - vel - circle.vel, as in reciprocal velocity
        // obstacles, where the two agents share the evasion.
        wmVscale(v, vcand, 2);
        wmVsub(v, v, vel);
        wmVsub(v, v, circle.vel);
        // Added before the skips below, so circles that are never hit count as well; the average
        // divides by the number of circles.
        side +=
            wmClamp(wmMin(0.5F + 0.5F * Dot2D(v, circle.dp), 2 * Dot2D(v, circle.np)), 0.0F, 1.0F);

        float s[3];
        wmVsub(s, circle.p, pos);
        const float r = rad + circle.rad;
        const float a = Dot2D(v, v);
        if (a < 1e-4F)
            continue;
        // Solves a*t^2 - 2*b*t + c = 0 for the times when the centres are r apart. For v = (1, 0,
        // 0), s = (3, 0, 0) and r = 1: b = 3, c = 8, d = 1, so contact lasts from t = 2 to t = 4.
        const float b = Dot2D(v, s);
        const float c = Dot2D(s, s) - r * r;
        const float d = b * b - a * c;
        if (d < 0)
            continue;
        const float rd = std::sqrt(d);
        float htmin = (b - rd) / a;
        const float htmax = (b + rd) / a;
        // Already overlapping: half the time to separate, so that leaving soon is preferred.
        if (htmin < 0 && htmax > 0)
            htmin = -htmin * 0.5F;
        if (htmin >= 0 && htmin < tmin)
            tmin = htmin;
    }
    // A lone agent has no side to prefer; dividing would make every penalty NaN.
    if (m_ncircles > 0)
        side /= float(m_ncircles);

    for (int i = 0; i < m_nsegments; ++i)
    {
        const wmObstacleSegment& segment = m_segments[i];
        float htmin = 0;
        if (segment.touch)
        {
            float e[3];
            wmVsub(e, segment.q, segment.p);
            // At a touched wall only the heading counts: moving off is free, the rest is a hit at
            // time 0. With p to q along +x, a candidate with negative z moves off, while one
            // sliding exactly along the wall still counts as a hit.
            if (e[0] * vcand[2] - e[2] * vcand[0] < 0)
                continue;
        }
        else if (clearance > 0 && segment.capsule)
        {
            if (!wmIsectRayCapsule(pos, vcand, segment.p, segment.q, clearance, &htmin))
                continue;
        }
        else if (!wmIsectRaySeg(pos, vcand, segment.p, segment.q, &htmin))
        {
            continue;
        }
        // Walls ahead count as further away than they are, so agents avoid them less.
        htmin *= 2.0F;
        if (htmin < tmin)
            tmin = htmin;
    }

    // Dividing by the top speed makes the weights mean the same for slow and fast agents.
    const float vpen = m_params.weightDesVel * wmVdist2D(vcand, dvel) * m_invVmax;
    const float vcpen = m_params.weightCurVel * wmVdist2D(vcand, vel) * m_invVmax;
    const float spen = m_params.weightSide * side;
    // The 0.1 limits the term: with weight 1 an immediate hit costs 10, and a way free up to the
    // horizon 1 / 1.1, about 0.91.
    const float tpen = m_params.weightToi * (1.0F / (0.1F + tmin * m_invHorizTime));
    const float penalty = vpen + vcpen + spen + tpen + energyPenalty(vcand, pos, dvel, target);
    if (debug != nullptr)
        debug->addSample(vcand, cs, penalty, vpen, vcpen, spen, tpen);
    return penalty;
}

// Scores a square grid around dvel * velBias, leaves the cheapest velocity in nvel and returns how
// many were scored. nvel is zeroed before dvel and vel are last read, so it must not share their
// arrays; it stays zero if nothing is scored.
int wmObstacleAvoidanceQuery::sampleVelocityGrid(const float* pos, float rad, float clearance,
                                                 float vmax, const float* vel, const float* dvel,
                                                 const float* target, float* nvel,
                                                 const wmObstacleAvoidanceParams* params,
                                                 wmObstacleAvoidanceDebugData* debug)
{
    prepare(pos, dvel, clearance);
    setSamplingState(params, vmax);
    wmVset(nvel, 0, 0, 0);
    if (debug != nullptr)
        debug->reset();

    const float cvx = dvel[0] * m_params.velBias;
    const float cvz = dvel[2] * m_params.velBias;
    const int gridSize = m_params.gridSize;
    // One sample per axis has no spacing: it is the centre alone.
    const float cs = gridSize > 1 ? vmax * 2 * (1 - m_params.velBias) / float(gridSize - 1) : 0;
    // Centres the grid. With vmax 2, velBias 0.7 and gridSize 4, cs is 0.4 and half is 0.6, so the
    // offsets run from -0.6 to 0.6.
    const float half = float(gridSize - 1) * cs * 0.5F;

    float minPenalty = FLT_MAX;
    int ns = 0;
    for (int y = 0; y < gridSize; ++y)
    {
        for (int x = 0; x < gridSize; ++x)
        {
            const float vcand[3] = {cvx + float(x) * cs - half, 0, cvz + float(y) * cs - half};
            // Half a cell of leeway keeps candidates at the rim of the speed circle, so the result
            // can be slightly faster than vmax.
            if (wmSqr(vcand[0]) + wmSqr(vcand[2]) > wmSqr(vmax + cs / 2))
                continue;
            const float penalty =
                processSample(vcand, cs, pos, rad, clearance, vel, dvel, target, debug);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                wmVcopy(nvel, vcand);
            }
        }
    }
    return ns;
}

// Scores the pattern, moves it to the best candidate and halves its size, adaptiveDepth times.
// Returns the number scored over the passes. With a depth of 0, nvel is just dvel * velBias.
int wmObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* pos, float rad, float clearance,
                                                     float vmax, const float* vel,
                                                     const float* dvel, const float* target,
                                                     float* nvel,
                                                     const wmObstacleAvoidanceParams* params,
                                                     wmObstacleAvoidanceDebugData* debug)
{
    prepare(pos, dvel, clearance);
    setSamplingState(params, vmax);
    if (debug != nullptr)
        debug->reset();

    // Clamped because pattern is a fixed array with room for the largest rings plus the centre.
    const int ndivs = wmClamp(int(m_params.adaptiveDivs), 1, kMaxPatternDivs);
    const int nrings = wmClamp(int(m_params.adaptiveRings), 1, kMaxPatternRings);
    const int depth = m_params.adaptiveDepth;

    float pattern[(kMaxPatternDivs * kMaxPatternRings + 1) * 2];
    int npattern = 0;
    pattern[npattern * 2 + 0] = 0;
    pattern[npattern * 2 + 1] = 0;
    ++npattern;
    const float division = 2 * kPi / float(ndivs);
    const float startAngle = std::atan2(dvel[2], dvel[0]);
    for (int j = 0; j < nrings; ++j)
    {
        // Rings go from the outside in: with 3 of them the radii are 1, 2/3 and 1/3. Odd rings are
        // turned by half a step, so their points fall between those of their neighbours.
        const float r = float(nrings - j) / float(nrings);
        const float ringStart = startAngle + ((j & 1) != 0 ? division * 0.5F : 0);
        for (int i = 0; i < ndivs; ++i)
        {
            const float angle = ringStart + float(i) * division;
            pattern[npattern * 2 + 0] = std::cos(angle) * r;
            pattern[npattern * 2 + 1] = std::sin(angle) * r;
            ++npattern;
        }
    }

    float centre[3] = {dvel[0] * m_params.velBias, 0, dvel[2] * m_params.velBias};
    float spread = vmax * (1 - m_params.velBias);
    // With dvel at top speed and velBias 0.7, the foremost candidate is 0.7 + 0.3 of vmax, right
    // at the limit; the tolerance keeps rounding from dropping it.
    const float limitSqr = wmSqr(vmax + 0.001F);
    int ns = 0;
    for (int k = 0; k < depth; ++k)
    {
        float minPenalty = FLT_MAX;
        // Zero is the fallback when the whole pattern lies above the speed limit.
        float best[3] = {0, 0, 0};
        for (int i = 0; i < npattern; ++i)
        {
            const float vcand[3] = {centre[0] + pattern[i * 2 + 0] * spread, 0,
                                    centre[2] + pattern[i * 2 + 1] * spread};
            if (wmSqr(vcand[0]) + wmSqr(vcand[2]) > limitSqr)
                continue;
            const float penalty =
                processSample(vcand, spread / 10, pos, rad, clearance, vel, dvel, target, debug);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                wmVcopy(best, vcand);
            }
        }
        // The pattern includes its own centre, so the next pass scores this winner again and
        // cannot settle on a costlier one. With vmax 2 and velBias 0.7 the spread goes 0.6, 0.3,
        // 0.15.
        wmVcopy(centre, best);
        spread *= 0.5F;
    }
    wmVcopy(nvel, centre);
    return ns;
}
