// Animation states advanced by UpdateAnimationState beside a plain loop doing the same arithmetic
// on plain records, in the same run: 400 states of 100 characters (each with two looping states
// of 1 s and 1.5 s, one state fading out over 1.5 s and one once-state of 1.5 s with a fade-out
// of 0.3 s; no events), advanced at 1/60 s a step. Every 120 steps both sides start their
// stopped states again at full weight, so that the work stays the same over any run. Items are
// state updates. Before timing, both sides run 240 steps and must agree on every time, wrapped
// time and weight.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
const int kCharacters = 100;
const double kStep = 1.0 / 60.0;
// 120 steps are 2 s, longer than both the 1.5 s fade and the 1.5 s once-state, so both have
// stopped by the time of each restart.
const int kRestartSteps = 120;
const int kMeshRenderer = 23;

// What one character's four states start as.
struct StateSetup
{
    float length;
    int wrapMode;
    // Serves two purposes: the length of the explicit fade when fadesOut is set, and the length of
    // the automatic fade at the end of a once-state.
    float fadeLength;
    bool fadesOut;
};
// The order matters: state i takes entry i % 4, and the clips are made in this same order.
const StateSetup kSetups[] = {
    {1.0F, kWrapLoop, 0.0F, false},
    {1.5F, kWrapLoop, 0.0F, false},
    {2.0F, kWrapLoop, 1.5F, true},
    {1.5F, kWrapOnce, 0.3F, false},
};

// The state's arithmetic on a plain record, in the same order and precision.
struct PlainState
{
    double time = 0.0;
    double lastGlobalTime = 0.0;
    float wrapped = 0.0F;
    float speed = 1.0F;
    float weight = 1.0F;
    float targetWeight = 1.0F;
    // Weight change per second, negative when fading down.
    float fadeRate = 0.0F;
    float stopTime = 0.0F;
    float fadeOutLength = 0.0F;
    float start = 0.0F;
    float end = 0.0F;
    int wrapMode = 0;
    bool enabled = true;
    bool fading = false;
    bool stopWhenFaded = false;
    // Keeps the automatic fade from being started again on each later step past its threshold.
    bool autoFadeStarted = false;
};

// Sets up a fade without changing the weight yet. Going from 1 to 0 over 1.5 s gives a rate of
// about -0.667 per second; a length of 0.001 s or less gives a rate so steep that an ordinary step
// completes it.
void PlainFadeTo(PlainState& state, float target, float length, bool stopWhenFaded)
{
    const float rate =
        length > 0.001F ? (target - state.weight) / length : (target - state.weight) * 100000.0F;
    // A fade already running to the same target keeps its rate if that is the faster one, so a
    // repeated request cannot slow it down.
    if (!(state.fading && std::abs(state.targetWeight - target) < 1e-4F &&
          std::abs(state.fadeRate) > std::abs(rate)))
        state.fadeRate = rate;
    state.targetWeight = target;
    state.fading = true;
    state.stopWhenFaded = stopWhenFaded;
    state.autoFadeStarted = false;
    // A weight already at its target gives a rate near zero, which might never pass the target.
    // The large positive rate makes the next blend overshoot and so finish.
    if (std::abs(state.fadeRate) < 1e-4F)
        state.fadeRate = 100000.0F;
}

// Moves the weight by dt and returns true only when the finished fade also stopped the state.
bool PlainBlend(PlainState& state, float dt, bool immediate)
{
    state.weight += dt * state.fadeRate;
    // The comparisons are strict: a weight that lands exactly on its target finishes on a later
    // step, unless immediate is set.
    const bool finished = immediate ||
                          (state.fadeRate > 0.0F && state.weight > state.targetWeight) ||
                          (state.fadeRate <= 0.0F && state.weight < state.targetWeight);
    if (!finished)
        return false;
    // Snapping to the target removes the overshoot of the last step.
    state.weight = state.targetWeight;
    state.fading = false;
    state.autoFadeStarted = false;
    if (!state.stopWhenFaded)
        return false;
    // A stopped state goes back to time zero and is skipped by StepPlain until Restart rebuilds
    // it.
    state.enabled = false;
    state.time = 0.0;
    state.wrapped = 0.0F;
    state.fading = false;
    state.stopWhenFaded = false;
    return true;
}

bool PlainFading(PlainState& state, float dt)
{
    if (!state.autoFadeStarted && (state.wrapMode == kWrapDefault || state.wrapMode == kWrapOnce))
    {
        // How far the time has passed the start of the automatic fade. With a stop time of 1.5 and
        // a fade of 0.3 the threshold is 1.2, so a time of 1.21 gives 0.01.
        const double over = state.time - (state.stopTime - state.fadeOutLength);
        if (over > 0.0)
        {
            PlainFadeTo(state, 0.0F, state.fadeOutLength, true);
            state.autoFadeStarted = true;
            // Only the part of the step after the threshold counts towards the fade: 0.01 s at
            // -3.33 per second takes the weight from 1 to about 0.967. A zero-length fade finishes
            // at once.
            return PlainBlend(state, static_cast<float>(over), state.fadeOutLength == 0.0F);
        }
    }
    return state.fading && PlainBlend(state, dt, false);
}

// Advances time first and fades second, because the automatic fade tests the time just reached.
// The result is true when the state stopped in this step.
bool PlainUpdate(PlainState& state, double now)
{
    // The subtraction is done in double and narrowed afterwards, which keeps small steps accurate
    // when the global time is large.
    const float dt = static_cast<float>(now - state.lastGlobalTime);
    state.lastGlobalTime = now;
    const float step = dt * state.speed;
    if (step != 0.0F)
    {
        state.time += step;
        float w = state.wrapped + step;
        if (state.wrapMode == kWrapLoop)
        {
            // Within the range the wrapped time just accumulates. On leaving it, the value is
            // worked out again from the double time: a time of 1.01 in a 1 s loop gives 0.01,
            // without the rounding gathered so far.
            if (w >= state.end || w < state.start)
            {
                const double length = double(state.end) - double(state.start);
                const double t = state.time - state.start;
                w = static_cast<float>(t - std::floor(t / length) * length + state.start);
            }
        }
        else
            w = static_cast<float>(state.time < state.start
                                       ? state.start
                                       : (state.time > state.end ? state.end : state.time));
        state.wrapped = w;
    }
    // Reached even when the step is zero, so a state with speed 0 still fades.
    return PlainFading(state, dt);
}

// Both sides' states, built once the object model is up.
struct Characters
{
    Characters()
    {
        // Each run builds this struct twice, once for the check and once for timing, but the
        // object model must be set up just once per process.
        static const bool started = []
        {
            InitializeObjectModelClasses();
            InitializeObjectModelHandlers();
            return true;
        }();
        (void)started;
        owner = static_cast<Animation*>(
            Object::Produce(ClassID(Animation), 0, kMemBaseObject, kCreateOnMainThread));
        for (const StateSetup& setup : kSetups)
        {
            // One clip per setup, shared by the states of all characters. The last key sets the
            // clip's length.
            AnimationClip* clip = static_cast<AnimationClip*>(
                Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
            AnimationCurveTpl<float> curve;
            curve.AddKey(KeyframeTpl<float>(0.0F, 0.0F));
            curve.AddKey(KeyframeTpl<float>(setup.length, 1.0F));
            clip->SetCurve("", kMeshRenderer, PPtr<MonoScript>(), "m_Enabled", &curve);
            clips.push_back(clip);
        }
        for (int character = 0; character < kCharacters; ++character)
            for (size_t i = 0; i < clips.size(); ++i)
            {
                // Both vectors grow together, so index i means the same character and setup on
                // either side. Restart and SidesAgree rely on this.
                states.push_back(std::make_unique<AnimationState>());
                states.back()->Init("State", clips[i], 0.0, kSetups[i].wrapMode, false);
                plain.emplace_back();
            }
        Restart(0.0);
    }

    ~Characters()
    {
        // The states were initialised with pointers to the clips, so they go first.
        states.clear();
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        DestroySingleObject(owner);
    }
    // The destructor destroys the clips and owner through raw pointers; a copy would destroy them
    // twice.
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    // Starts only stopped states again; running loops keep their time. In a timed run only one
    // side is stepped, so only that side has stopped states to rebuild.
    void Restart(double now)
    {
        for (size_t i = 0; i < states.size(); ++i)
        {
            const StateSetup& setup = kSetups[i % std::size(kSetups)];
            AnimationState& state = *states[i];
            if (!state.GetEnabled())
            {
                state.Init("State", clips[i % clips.size()], now, setup.wrapMode, false);
                state.SetFlag(AnimationState::kEnabled, true);
                state.SetWeightTargetImmediate(1.0F, false);
                state.SetupFadeout(setup.fadeLength);
                if (setup.fadesOut)
                    state.SetWeightTarget(0.0F, setup.fadeLength, true);
            }
            PlainState& record = plain[i];
            // A new record is enabled by default and would be passed over, so the first call, at
            // time 0, fills in every record.
            if (!record.enabled || now == 0.0)
            {
                record = PlainState();
                record.lastGlobalTime = now;
                record.wrapMode = setup.wrapMode;
                record.end = setup.length;
                // Only a once-state has an end; infinity means that the others never reach one.
                record.stopTime = setup.wrapMode == kWrapOnce ? setup.length : INFINITY;
                record.fadeOutLength = setup.fadeLength;
                if (setup.fadesOut)
                    PlainFadeTo(record, 0.0F, setup.fadeLength, true);
            }
        }
    }

    Animation* owner;
    std::vector<AnimationClip*> clips;
    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<PlainState> plain;
};

void StepStates(Characters& characters, double now)
{
    for (std::unique_ptr<AnimationState>& state : characters.states)
        if (state->GetEnabled())
            state->UpdateAnimationState(now, *characters.owner);
}

void StepPlain(Characters& characters, double now)
{
    for (PlainState& state : characters.plain)
        if (state.enabled)
            PlainUpdate(state, now);
}

// Steps both sides with the same global time and compares them after each step. The 240 steps
// cover two restarts, and the comparison at steps 120 and 240 sees the restarted values.
bool SidesAgree(Characters& characters)
{
    for (int step = 1; step <= 2 * kRestartSteps; ++step)
    {
        const double now = step * kStep;
        StepStates(characters, now);
        StepPlain(characters, now);
        if (step % kRestartSteps == 0)
            characters.Restart(now);
        for (size_t i = 0; i < characters.states.size(); ++i)
        {
            const AnimationState& state = *characters.states[i];
            const PlainState& record = characters.plain[i];
            // Exact comparison without tolerance, which works only because both sides do the same
            // arithmetic in the same precision.
            if (state.GetEnabled() != record.enabled || state.GetTime() != record.time ||
                state.GetWrappedTime() != record.wrapped || state.GetWeight() != record.weight)
                return false;
        }
    }
    return true;
}

// The step function is a template argument, so both benchmarks share this loop and differ only in
// the side they advance.
template <void (*Step)(Characters&, double)>
void Run(benchmark::State& benchmarkState)
{
    {
        // The inner scope destroys the checked set before the timed one is built, so timing starts
        // from fresh states.
        Characters checked;
        if (!SidesAgree(checked))
        {
            benchmarkState.SkipWithError("the states and the plain records disagree");
            return;
        }
    }
    Characters characters;
    double now = 0.0;
    int step = 0;
    for (auto _ : benchmarkState)
    {
        now += kStep;
        Step(characters, now);
        // Restarting is inside the timed loop, so its cost, spread over 120 steps, is part of both
        // results.
        if (++step % kRestartSteps == 0)
            characters.Restart(now);
    }
    benchmarkState.SetItemsProcessed(
        static_cast<int64_t>(benchmarkState.iterations() * characters.states.size()));
}

void BM_UpdateStates_Animation(benchmark::State& state)
{
    Run<StepStates>(state);
}
void BM_UpdateStates_Plain(benchmark::State& state)
{
    Run<StepPlain>(state);
}
} // namespace

BENCHMARK(BM_UpdateStates_Animation);
BENCHMARK(BM_UpdateStates_Plain);

VEKTU_BENCHMARK_MAIN()
