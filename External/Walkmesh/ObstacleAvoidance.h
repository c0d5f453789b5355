#pragma once

// Velocity selection among moving circles and wall segments: candidate velocities, on a grid or
// on rings refined over several passes, are scored by a penalty of their distance to the desired
// and current velocities, their side against each neighbour, their time to the first impact and,
// with a positive energy weight, the effort of reaching the steering target at the desired speed.
// Nothing is allocated after init.

struct wmObstacleCircle
{
    float p[3];    // position
    float vel[3];  // velocity
    float dvel[3]; // desired velocity
    float rad;     // radius
    float dp[3];   // direction from the agent, filled by prepare
    float np[3];   // side normal, filled by prepare
};

struct wmObstacleSegment
{
    float p[3];
    float q[3];
    unsigned char capsule; // tested as a capsule of the clearance radius
    unsigned char touch;   // filled by prepare
};

struct wmObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightSide;
    float weightToi;
    float weightEnergy; // 0 switches the energy term off
    float horizTime;
    unsigned char gridSize; // non-zero: grid sampling with this many samples per axis
    unsigned char adaptiveDivs;
    unsigned char adaptiveRings;
    unsigned char adaptiveDepth;
};

// The values every quality level starts with.
wmObstacleAvoidanceParams wmDefaultObstacleAvoidanceParams();

// The scored samples of one sampling, for display.
class wmObstacleAvoidanceDebugData
{
public:
    wmObstacleAvoidanceDebugData();
    ~wmObstacleAvoidanceDebugData();
    wmObstacleAvoidanceDebugData(const wmObstacleAvoidanceDebugData&) = delete;
    wmObstacleAvoidanceDebugData& operator=(const wmObstacleAvoidanceDebugData&) = delete;

    bool init(int maxSamples);
    void reset();
    void addSample(const float* vel, float ssize, float pen, float vpen, float vcpen, float spen,
                   float tpen);
    // Maps each penalty array to 0..1.
    void normalizeSamples();

    int getSampleCount() const { return m_nsamples; }
    int getSampleCapacity() const { return m_maxSamples; }
    const float* getSampleVelocity(int i) const { return &m_vel[i * 3]; }
    float getSampleSize(int i) const { return m_ssize[i]; }
    float getSamplePenalty(int i) const { return m_pen[i]; }
    float getSampleDesiredVelocityPenalty(int i) const { return m_vpen[i]; }
    float getSampleCurrentVelocityPenalty(int i) const { return m_vcpen[i]; }
    float getSamplePreferredSidePenalty(int i) const { return m_spen[i]; }
    float getSampleCollisionTimePenalty(int i) const { return m_tpen[i]; }

private:
    void purge();

    int m_nsamples;
    int m_maxSamples;
    float* m_vel;
    float* m_ssize;
    float* m_pen;
    float* m_vpen;
    float* m_vcpen;
    float* m_spen;
    float* m_tpen;
};

wmObstacleAvoidanceDebugData* wmAllocObstacleAvoidanceDebugData();
void wmFreeObstacleAvoidanceDebugData(wmObstacleAvoidanceDebugData* data);

class wmObstacleAvoidanceQuery
{
public:
    static const int kMaxPatternDivs = 32;
    static const int kMaxPatternRings = 4;

    wmObstacleAvoidanceQuery();
    ~wmObstacleAvoidanceQuery();
    wmObstacleAvoidanceQuery(const wmObstacleAvoidanceQuery&) = delete;
    wmObstacleAvoidanceQuery& operator=(const wmObstacleAvoidanceQuery&) = delete;

    bool init(int maxCircles, int maxSegments);
    void reset();
    void addCircle(const float* pos, float rad, const float* vel, const float* dvel);
    void addSegment(const float* p, const float* q, unsigned char capsule);

    // Both return the number of samples scored and write the chosen velocity.
    int sampleVelocityGrid(const float* pos, float rad, float clearance, float vmax,
                           const float* vel, const float* dvel, const float* target, float* nvel,
                           const wmObstacleAvoidanceParams* params,
                           wmObstacleAvoidanceDebugData* debug);
    int sampleVelocityAdaptive(const float* pos, float rad, float clearance, float vmax,
                               const float* vel, const float* dvel, const float* target,
                               float* nvel, const wmObstacleAvoidanceParams* params,
                               wmObstacleAvoidanceDebugData* debug);

    int getObstacleCircleCount() const { return m_ncircles; }
    const wmObstacleCircle* getObstacleCircle(int i) const { return &m_circles[i]; }
    int getObstacleSegmentCount() const { return m_nsegments; }
    const wmObstacleSegment* getObstacleSegment(int i) const { return &m_segments[i]; }

    // The steps of the sampling, open so that each can be shown on its own.
    void prepare(const float* pos, const float* dvel, float clearance);
    float processSample(const float* vcand, float cs, const float* pos, float rad, float clearance,
                        const float* vel, const float* dvel, const float* target,
                        wmObstacleAvoidanceDebugData* debug);
    void setSamplingState(const wmObstacleAvoidanceParams* params, float vmax);

private:
    void purge();
    float energyPenalty(const float* vcand, const float* pos, const float* dvel,
                        const float* target) const;

    wmObstacleAvoidanceParams m_params;
    float m_invHorizTime;
    float m_vmax;
    float m_invVmax;

    int m_maxCircles;
    wmObstacleCircle* m_circles;
    int m_ncircles;

    int m_maxSegments;
    wmObstacleSegment* m_segments;
    int m_nsegments;
};

wmObstacleAvoidanceQuery* wmAllocObstacleAvoidanceQuery();
void wmFreeObstacleAvoidanceQuery(wmObstacleAvoidanceQuery* query);

// The hit time along o + u t (t in 0..1) of segment p-q in 2D; false when it misses.
bool wmIsectRaySeg(const float* o, const float* u, const float* p, const float* q, float* t);
// The hit time along o + u t of the capsule of radius r around segment a-b; false when it misses
// or o already lies inside.
bool wmIsectRayCapsule(const float* o, const float* u, const float* a, const float* b, float r,
                       float* t);
