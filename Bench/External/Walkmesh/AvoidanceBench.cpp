/*
 * Times the choice of a new velocity for agents among moving circles and wall segments, once
 * through wmObstacleAvoidanceQuery and once through a hand-written loop. Situations builds the
 * shared input on first use, and both benchmarks take their settings from LevelFour. The library
 * side refills its query for each situation, while the plain side flattens the situation with
 * PlainPrepare and scores candidates with PlainPenalty over ever finer rounds. Report publishes
 * the totals of the last pass, so the sides can be compared by work as well as time. A change to
 * the scoring or pattern on one side needs its match on the other.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/ObstacleAvoidance.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

// The avoidance query's adaptive sampling beside a plain loop written here that scores the same
// candidates with the same penalty over flat arrays: 1,000 agents' situations fixed by a seed,
// each with 8 neighbour circles and 8 wall segments, sampled at quality level 4 (7 divisions,
// 3 rings, depth 3) with energy weight 0.5. Both count the scored samples and sum the chosen
// velocities' lengths in one pass.

namespace
{
const int kSituations = 1000;
const int kCircles = 8;
const int kSegments = 8;
const float kRadius = 0.5F;
const float kMaxSpeed = 2.0F;
const float kPi = 3.14159265358979323846F;

// One agent with its obstacles, vectors stored as x, y, z. The generator leaves every y at 0,
// which is what lets the plain loop work in x and z alone.
struct Situation
{
    float pos[3], vel[3], dvel[3], target[3];
    float circlePos[kCircles][3], circleVel[kCircles][3], circleDvel[kCircles][3];
    float circleRad[kCircles];
    float segP[kSegments][3], segQ[kSegments][3];
};

wmObstacleAvoidanceParams LevelFour()
{
    wmObstacleAvoidanceParams params = wmDefaultObstacleAvoidanceParams();
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    params.weightEnergy = 0.5F;
    return params;
}

// The angle is drawn before the speed. Adding or reordering draws here shifts the random sequence
// and so changes all the situations that follow.
void RandomVelocity(std::mt19937& random, float* v)
{
    std::uniform_real_distribution<float> angle(0, 2 * kPi), speed(0, kMaxSpeed);
    const float a = angle(random), s = speed(random);
    v[0] = std::cos(a) * s;
    v[1] = 0;
    v[2] = std::sin(a) * s;
}

// Built once, on the first call, and shared read-only by both benchmarks. Each calls it before its
// timed loop, so the generation is not timed.
const std::vector<Situation>& Situations()
{
    static const std::vector<Situation> situations = []
    {
        std::mt19937 random(129);
        std::uniform_real_distribution<float> place(-20, 20), near(0.6F, 4), angle(0, 2 * kPi),
            radius(0.3F, 0.6F), length(0.5F, 3);
        std::vector<Situation> all(kSituations);
        for (Situation& s : all)
        {
            s.pos[0] = place(random), s.pos[1] = 0, s.pos[2] = place(random);
            RandomVelocity(random, s.vel);
            RandomVelocity(random, s.dvel);
            // The target lies ten times the desired velocity away, so distance over desired speed
            // is about 10 in PlainPenalty's energy term.
            s.target[0] = s.pos[0] + s.dvel[0] * 10, s.target[1] = 0;
            s.target[2] = s.pos[2] + s.dvel[2] * 10;
            for (int i = 0; i < kCircles; ++i)
            {
                // Centres lie 0.6 to 4 away while the two radii add up to between 0.8 and 1.1, so
                // some circles overlap the agent from the start and exercise that branch of the
                // penalty.
                const float a = angle(random), d = near(random);
                s.circlePos[i][0] = s.pos[0] + std::cos(a) * d, s.circlePos[i][1] = 0;
                s.circlePos[i][2] = s.pos[2] + std::sin(a) * d;
                RandomVelocity(random, s.circleVel[i]);
                RandomVelocity(random, s.circleDvel[i]);
                s.circleRad[i] = radius(random);
            }
            for (int i = 0; i < kSegments; ++i)
            {
                // The wall's midpoint lies 1.1 to 4.5 away. The half length of 0.5 to 3 is laid
                // off both ways along a random direction, giving walls 1 to 6 long.
                const float a = angle(random), d = near(random) + 0.5F, along = angle(random);
                const float half = length(random);
                const float cx = s.pos[0] + std::cos(a) * d, cz = s.pos[2] + std::sin(a) * d;
                s.segP[i][0] = cx - std::cos(along) * half, s.segP[i][1] = 0;
                s.segP[i][2] = cz - std::sin(along) * half;
                s.segQ[i][0] = cx + std::cos(along) * half, s.segQ[i][1] = 0;
                s.segQ[i][2] = cz + std::sin(along) * half;
            }
        }
        return all;
    }();
    return situations;
}

void Report(benchmark::State& state, long samples, double checksum)
{
    state.counters["samples"] = double(samples);
    state.counters["checksum"] = checksum;
}

void BM_AvoidanceAdaptive_Walkmesh(benchmark::State& state)
{
    const std::vector<Situation>& situations = Situations();
    const wmObstacleAvoidanceParams params = LevelFour();
    wmObstacleAvoidanceQuery query;
    query.init(kCircles, kSegments);
    long samples = 0;
    double checksum = 0;
    for (auto _ : state)
    {
        // Cleared on every pass, so the reported totals are those of one pass and do not grow with
        // the number of iterations.
        samples = 0;
        checksum = 0;
        for (const Situation& s : situations)
        {
            // The query is reused, so the last agent's obstacles must go before this one's are
            // added; init sized it for one situation's obstacles.
            query.reset();
            for (int i = 0; i < kCircles; ++i)
                query.addCircle(s.circlePos[i], s.circleRad[i], s.circleVel[i], s.circleDvel[i]);
            for (int i = 0; i < kSegments; ++i)
                query.addSegment(s.segP[i], s.segQ[i], 0);
            float nvel[3];
            samples += query.sampleVelocityAdaptive(s.pos, kRadius, 0, kMaxSpeed, s.vel, s.dvel,
                                                    s.target, nvel, &params, nullptr);
            checksum += std::sqrt(nvel[0] * nvel[0] + nvel[2] * nvel[2]);
        }
        benchmark::DoNotOptimize(checksum);
    }
    Report(state, samples, checksum);
}

// The plain loop: one situation's circles and segments in flat arrays of x and z.
struct Flat
{
    float px, pz, vx, vz, dvx, dvz, tx, tz;
    float cx[kCircles], cz[kCircles], cvx[kCircles], cvz[kCircles], crad[kCircles];
    float dpx[kCircles], dpz[kCircles], npx[kCircles], npz[kCircles];
    float sx[kSegments], sz[kSegments], qx[kSegments], qz[kSegments];
    bool touch[kSegments];
};

// Squared distance from a point to a segment: project onto the line, clamp to the ends, measure.
// For the point (0, 0) and the segment (1, -1) to (1, 3), t is 4 / 16 = 0.25, the closest point
// (1, 0) and the result 1. A segment of no length leaves t at 0 and measures to its first end.
float PlainSegDistSqr(float x, float z, float ax, float az, float bx, float bz)
{
    const float ex = bx - ax, ez = bz - az;
    const float dx0 = x - ax, dz0 = z - az;
    const float d = ex * ex + ez * ez;
    float t = ex * dx0 + ez * dz0;
    if (d > 0)
        t /= d;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float dx = ax + t * ex - x, dz = az + t * ez - z;
    return dx * dx + dz * dz;
}

// Works out what does not depend on the candidate velocity, so it must run once per situation
// before PlainPenalty reads the result.
void PlainPrepare(const Situation& s, Flat* f)
{
    f->px = s.pos[0], f->pz = s.pos[2], f->vx = s.vel[0], f->vz = s.vel[2];
    f->dvx = s.dvel[0], f->dvz = s.dvel[2], f->tx = s.target[0], f->tz = s.target[2];
    for (int i = 0; i < kCircles; ++i)
    {
        f->cx[i] = s.circlePos[i][0], f->cz[i] = s.circlePos[i][2];
        f->cvx[i] = s.circleVel[i][0], f->cvz[i] = s.circleVel[i][2];
        f->crad[i] = s.circleRad[i];
        float dx = f->cx[i] - f->px, dz = f->cz[i] - f->pz;
        // Centres that nearly coincide give no direction; an x offset of 1 keeps the square root
        // below from being zero.
        if (dx * dx + dz * dz < 1e-5F)
            dx = 1;
        const float inv = 1.0F / std::sqrt(dx * dx + dz * dz);
        f->dpx[i] = dx * inv, f->dpz[i] = dz * inv;
        const float ddx = s.circleDvel[i][0] - f->dvx, ddz = s.circleDvel[i][2] - f->dvz;
        // Picks which of the two normals to use. With the circle along +x and wanting to move
        // along +z relative to the agent, a is -1, the sign 1 and the normal (0, 1): the side the
        // circle is heading for, which PlainPenalty then makes dearer.
        const float a = f->dpz[i] * ddx - f->dpx[i] * ddz;
        const float sign = a < 0.01F ? 1.0F : -1.0F;
        f->npx[i] = -f->dpz[i] * sign, f->npz[i] = f->dpx[i] * sign;
    }
    for (int i = 0; i < kSegments; ++i)
    {
        f->sx[i] = s.segP[i][0], f->sz[i] = s.segP[i][2];
        f->qx[i] = s.segQ[i][0], f->qz[i] = s.segQ[i][2];
        f->touch[i] =
            PlainSegDistSqr(f->px, f->pz, f->sx[i], f->sz[i], f->qx[i], f->qz[i]) < 0.01F * 0.01F;
    }
}

// Lower is better. Combines the distance from the desired and current velocities, the side
// preference, the earliest collision and the energy spent. horizTime divides here and must not be
// zero.
float PlainPenalty(const Flat& f, const wmObstacleAvoidanceParams& p, float cx, float cz)
{
    float tmin = p.horizTime, side = 0;
    for (int i = 0; i < kCircles; ++i)
    {
        // Twice the candidate less the current velocity, relative to the circle. A candidate equal
        // to the current velocity gives the plain relative velocity.
        const float vx = cx * 2 - f.vx - f.cvx[i], vz = cz * 2 - f.vz - f.cvz[i];
        const float front = 0.5F + 0.5F * (vx * f.dpx[i] + vz * f.dpz[i]);
        const float aside = 2 * (vx * f.npx[i] + vz * f.npz[i]);
        const float term = front < aside ? front : aside;
        // Added before the tests that can skip the circle, since circles that are never hit still
        // count in the average taken after the loop.
        side += term < 0 ? 0 : (term > 1 ? 1 : term);
        const float sx = f.cx[i] - f.px, sz = f.cz[i] - f.pz;
        const float r = kRadius + f.crad[i];
        const float a = vx * vx + vz * vz;
        // With almost no relative motion there is no meeting time, and the divisions by a below
        // would blow up.
        if (a < 1e-4F)
            continue;
        // Solves for the times at which the centres are r apart; a negative d means a miss. With
        // relative velocity (2, 0), offset (4, 0) and r = 1, a is 4, b is 8 and d is 4, so contact
        // runs from 1.5 to 2.5.
        const float b = vx * sx + vz * sz;
        const float d = b * b - a * (sx * sx + sz * sz - r * r);
        if (d < 0)
            continue;
        const float rd = std::sqrt(d);
        float t0 = (b - rd) / a;
        const float t1 = (b + rd) / a;
        // Already overlapping. For speed 2 and r = 1, a circle 0.5 ahead gives t0 = -0.25 and a
        // time of 0.125, one 0.5 behind gives 0.375, so moving out of the overlap scores better
        // than moving deeper.
        if (t0 < 0 && t1 > 0)
            t0 = -t0 * 0.5F;
        if (t0 >= 0 && t0 < tmin)
            tmin = t0;
    }
    side /= float(kCircles);
    for (int i = 0; i < kSegments; ++i)
    {
        const float ex = f.qx[i] - f.sx[i], ez = f.qz[i] - f.sz[i];
        float t = 0;
        if (f.touch[i])
        {
            // When touching the wall, a candidate heading to one side of it is free to go, and any
            // other keeps t = 0, an immediate hit. The side depends on the order of the segment's
            // ends.
            if (ex * cz - ez * cx < 0)
                continue;
        }
        else
        {
            const float wx = f.px - f.sx[i], wz = f.pz - f.sz[i];
            const float d = cz * ex - cx * ez;
            // A candidate parallel to the wall or close to zero never crosses it. The negated
            // comparison also skips a NaN.
            if (!(std::fabs(d) >= 1e-6F))
                continue;
            // t is the time along the candidate, u the place along the wall. For velocity (2, 0)
            // and a wall from (1, -1) to (1, 3) seen from the origin, t is 0.5 and u is 0.25. Hits
            // later than t = 1 are ignored.
            t = (ez * wx - ex * wz) / d;
            const float u = (cz * wx - cx * wz) / d;
            if (!(t >= 0 && t <= 1) || !(u >= 0 && u <= 1))
                continue;
        }
        // Doubling makes a wall count as further off than a circle met at the same time.
        t *= 2.0F;
        if (t < tmin)
            tmin = t;
    }
    const float invV = 1.0F / kMaxSpeed, invH = 1.0F / p.horizTime;
    const float ddx = f.dvx - cx, ddz = f.dvz - cz, dcx = f.vx - cx, dcz = f.vz - cz;
    // The collision term runs from weightToi / 1.1 when nothing is hit within the horizon up to
    // ten times weightToi for an immediate hit.
    float penalty = p.weightDesVel * std::sqrt(ddx * ddx + ddz * ddz) * invV +
                    p.weightCurVel * std::sqrt(dcx * dcx + dcz * dcz) * invV + p.weightSide * side +
                    p.weightToi * (1.0F / (0.1F + tmin * invH));
    const float speed = std::sqrt(f.dvx * f.dvx + f.dvz * f.dvz);
    const float gx = f.tx - f.px, gz = f.tz - f.pz;
    const float distance = std::sqrt(gx * gx + gz * gz);
    // Skipped when the agent hardly wants to move, as the speed divides below, or when the target
    // is within reach inside the horizon.
    if (speed > 0.001F && distance > speed * p.horizTime && distance > 0)
    {
        const float s2 = speed * speed;
        const float ax = f.tx - (f.px + cx * p.horizTime), az = f.tz - (f.pz + cz * p.horizTime);
        // Effort of the candidate over the horizon, then of the rest at desired speed, relative to
        // going straight. With desired speed 2, target 20 away and horizon 2, the desired velocity
        // gives 20 / 20 = 1 and standing still gives 22 / 20 = 1.1.
        const float spent = (1 + (cx * cx + cz * cz) / s2) * p.horizTime +
                            (1 + s2 / s2) * (std::sqrt(ax * ax + az * az) / speed);
        penalty += p.weightEnergy * spent / ((1 + s2 / s2) * (distance / speed));
    }
    return penalty;
}

void BM_AvoidanceAdaptive_PlainLoop(benchmark::State& state)
{
    const std::vector<Situation>& situations = Situations();
    const wmObstacleAvoidanceParams params = LevelFour();
    const int divs = params.adaptiveDivs, rings = params.adaptiveRings;
    long samples = 0;
    double checksum = 0;
    Flat flat;
    // Room for the centre and 7 x 3 ring points. These sizes must follow LevelFour, as the fill
    // below has no bounds check.
    float patX[1 + 7 * 3], patZ[1 + 7 * 3];
    for (auto _ : state)
    {
        samples = 0;
        checksum = 0;
        for (const Situation& s : situations)
        {
            PlainPrepare(s, &flat);
            int npat = 1;
            patX[0] = patZ[0] = 0;
            const float division = 2 * kPi / float(divs);
            const float start = std::atan2(s.dvel[2], s.dvel[0]);
            for (int j = 0; j < rings; ++j)
            {
                // Rings shrink from 1 to 2/3 to 1/3, and the middle one is turned by half a
                // division so that its points fall between the others' directions.
                const float r = float(rings - j) / float(rings);
                const float ringStart = start + ((j & 1) != 0 ? division * 0.5F : 0);
                for (int i = 0; i < divs; ++i, ++npat)
                {
                    const float a = ringStart + float(i) * division;
                    patX[npat] = std::cos(a) * r;
                    patZ[npat] = std::sin(a) * r;
                }
            }
            float cx = s.dvel[0] * params.velBias, cz = s.dvel[2] * params.velBias;
            float spread = kMaxSpeed * (1 - params.velBias);
            const float limit = (kMaxSpeed + 0.001F) * (kMaxSpeed + 0.001F);
            for (int k = 0; k < params.adaptiveDepth; ++k)
            {
                // Each round starts afresh but scores its own centre first, so the previous winner
                // can be kept. At most 3 x 22 = 66 candidates are scored per situation; those over
                // the speed limit are not counted.
                float best = FLT_MAX, bx = 0, bz = 0;
                for (int i = 0; i < npat; ++i)
                {
                    const float vx = cx + patX[i] * spread, vz = cz + patZ[i] * spread;
                    if (vx * vx + vz * vz > limit)
                        continue;
                    const float penalty = PlainPenalty(flat, params, vx, vz);
                    ++samples;
                    if (penalty < best)
                        best = penalty, bx = vx, bz = vz;
                }
                // The next round searches around this winner at half the spread.
                cx = bx, cz = bz;
                spread *= 0.5F;
            }
            checksum += std::sqrt(cx * cx + cz * cz);
        }
        benchmark::DoNotOptimize(checksum);
    }
    Report(state, samples, checksum);
}
} // namespace

BENCHMARK(BM_AvoidanceAdaptive_Walkmesh);
BENCHMARK(BM_AvoidanceAdaptive_PlainLoop);

VEKTU_BENCHMARK_MAIN()
