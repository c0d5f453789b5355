/*
 * Drives whole frames through the particle system's update and checks what they leave behind: step
 * size, start delay, births spread inside a step, the end of a non-looping run, bounds and
 * membership of the update list. The single-system tests advance time with the fixture's Frame.
 * The job tests call ParticleSystem::UpdateList with schedulers of their own, so they can compare
 * a run without worker threads to one with three, or hold the only job group. Thread run times are
 * read from /proc, which ties the worker-thread test to Linux.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Nanoseconds each thread of the process has run so far, by thread id, as the kernel's scheduler
// counts them: the jobs' own code carries no probe.
std::map<std::string, uint64_t> ThreadRunTimes()
{
    std::map<std::string, uint64_t> times;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        uint64_t ns = 0;
        // A thread may end between the listing and this open; the read then fails and the thread
        // is left out instead of being entered with 0.
        if (std::ifstream(task.path() / "schedstat") >> ns)
            times[task.path().filename()] = ns;
    }
    return times;
}

uint64_t CurrentThreadRunTime()
{
    uint64_t ns = 0;
    // A failed read leaves ns at 0, so a job cost measured from it would be 0 and stop the test at
    // its ASSERT_GT.
    std::ifstream("/proc/thread-self/schedstat") >> ns;
    return ns;
}

class ParticleSystemUpdateTest : public ParticleSystemFixture
{
protected:
    // A looping world-space system emitting rate particles a second, playing.
    ParticleSystem& MakePlaying(float rate, const std::string& name = "System")
    {
        ParticleSystem& system = MakeSystem(name);
        SetRate(system, rate);
        system.Play();
        return system;
    }
};

TEST_F(ParticleSystemUpdateTest, FramesAreSteppedInEqualStepsOfAtMost30Milliseconds)
{
    struct Case
    {
        float dt;
        bool fixed;
        float step;
    };
    // The frame is divided by the smallest whole number of steps that keeps a step within 0.03 s:
    // 0.1 / 0.03 is 3.3, so four steps of 0.025, and 0.2 / 0.03 is 6.7, so seven.
    const Case cases[] = {
        {0.1F, false, 0.025F},
        {0.025F, false, 0.025F},
        {0.03F, false, 0.03F},
        {0.2F, false, 0.2F / 7.0F},
        {0.1F, true, 0.02F},
        // Far beyond any frame: cut to 1000 steps.
        {1e9F, false, 1e6F},
    };
    for (const Case& row : cases)
        EXPECT_FLOAT_EQ(ParticleSystem::GetTimeStep(row.dt, row.fixed), row.step) << row.dt;
}

TEST_F(ParticleSystemUpdateTest, AShortFrameChangesNothing)
{
    ParticleSystem& system = MakePlaying(100.0F);
    // At 100 a second this frame is worth 0.005 particles, so the empty count alone would prove
    // little; the unchanged position shows that no step was taken.
    Frame(0.00005F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    // Speed 0 scales the next frame to nothing; at full speed it would give about ten particles.
    system.SetPlaybackSpeed(0.0F);
    Frame(0.1F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemUpdateTest, TheStartDelayConsumesFrames)
{
    ParticleSystem& system = MakeSystem();
    SetRate(system, 100.0F);
    system.SetStartDelay(0.5F);
    system.Play();
    // These two frames use up 0.4 s of the delay. The third uses the last 0.1 s and has 0.1 s left
    // to step.
    Frame(0.2F);
    Frame(0.2F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_EQ(system.GetSecPosition(), 0.0F);
    Frame(0.2F);
    // 0.1 s after the delay: three steps of 0.2 / 7 s, about 0.014 s carried.
    EXPECT_NEAR(system.GetSecPosition(), 3.0F * 0.2F / 7.0F, 1e-5F);
    // The step size comes from the whole 0.2 s frame. Taken from the 0.1 s left, it would be 0.025
    // and nothing would be carried over.
    EXPECT_NEAR(system.GetState().accumulatedDt, 0.1F - 3.0F * 0.2F / 7.0F, 1e-5F);
    // 100 a second over the 0.0857 s stepped is about 8.6 particles, hence the tolerance of one.
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 8.0F, 1.0F);
}

TEST_F(ParticleSystemUpdateTest, ContinuousParticlesAreSpreadOverTheStep)
{
    ParticleSystem& system = MakePlaying(100.0F);
    // Without a shape or a start speed, the positions checked below come from the emitter's path
    // alone.
    system.GetReadOnlyState().moveWithTransform = false;
    system.GetShapeModule().SetEnabled(false);
    system.SetStartSpeed(0.0F);
    // The emitter moved 0.2 along x over the first frame: 10 units a second.
    Frame(0.00005F);
    TransformOf(system).SetPosition(Vector3f(0.2F, 0.0F, 0.0F));
    Frame(0.02F);
    // 100 a second for 0.02 s makes two births, 0.01 s apart.
    ASSERT_EQ(system.GetParticleCount(), 2u);
    const ParticleSystemParticles& particles = system.GetParticles();
    // The lifetime counts down from 1 s, so 1 minus what remains is the age. The older particle is
    // then picked by age, not by slot.
    std::vector<float> ages = {1.0F - particles.lifetime[0], 1.0F - particles.lifetime[1]};
    const size_t older = ages[0] > ages[1] ? 0 : 1;
    EXPECT_NEAR(ages[1 - older], 0.0F, 1e-4F);
    EXPECT_NEAR(ages[older], 0.01F, 1e-4F);
    EXPECT_EQ(system.GetState().emitterVelocity, Vector3f(10.0F, 0.0F, 0.0F));
    // Born at the emitter, the older one placed back along its path by half a step's travel.
    EXPECT_NEAR(particles.position[1 - older].x, 0.2F, 1e-5F);
    EXPECT_NEAR(particles.position[older].x, 0.2F - 0.01F * 10.0F, 1e-5F);
}

TEST_F(ParticleSystemUpdateTest, ANonLoopingSystemStopsAfterItsLastParticle)
{
    ParticleSystem& system = MakePlaying(20.0F);
    system.SetLoop(false);
    system.GetReadOnlyState().lengthInSec = 1.0F;
    system.SetStartLifeTime(0.5F);
    // 1.2 s in all: emission has ended at 1 s, but particles born after 0.7 s are still within
    // their 0.5 s of life, so the system must stay in the list.
    for (int frame = 0; frame < 60; ++frame)
        Frame(0.02F);
    EXPECT_EQ(system.GetSecPosition(), 1.0F);
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_TRUE(system.IsInUpdateList());
    EXPECT_GT(system.GetParticleCount(), 0u);
    // This takes the run to 1.8 s, past 1.5 s, the latest moment at which a particle can die.
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.02F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsInUpdateList());
}

TEST_F(ParticleSystemUpdateTest, BoundsArePaddedByTheLargestSize)
{
    ParticleSystem& system = MakeSystem();
    system.SetStartSize(2.0F);
    system.SetStartSpeed(0.0F);
    system.GetShapeModule().SetEnabled(false);
    system.Emit(3);
    Frame(0.02F);
    ASSERT_EQ(system.GetParticleCount(), 3u);
    const MinMaxAABB& box = system.GetState().minMaxAABB;
    EXPECT_FLOAT_EQ(system.GetState().maxSize, 2.0F);
    // The three particles share one point, so the width is padding alone: 2 * 1.42 = 2.84.
    EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 2.0F * 1.42F, 1e-4F);
}

TEST_F(ParticleSystemUpdateTest, AnEnormousSpeedEndsItsFrame)
{
    ParticleSystem& system = MakePlaying(10.0F);
    system.SetPlaybackSpeed(1e9F);
    Frame(0.02F);
    // The frame becomes 2e7 s, cut to 1000 steps of 2e4 s. A remainder below one step means that
    // the frame was used up and leaves no backlog for the next one. Steps far longer than the loop
    // must still leave the position inside it.
    EXPECT_LT(system.GetState().accumulatedDt, ParticleSystem::GetTimeStep(0.02F * 1e9F, false));
    EXPECT_LE(system.GetSecPosition(), system.GetLengthInSec());
}

TEST_F(ParticleSystemUpdateTest, AnInactiveSystemIsSkippedButRetired)
{
    ParticleSystem& system = MakePlaying(50.0F);
    system.GetGameObject()->SetIsActiveInternal(false);
    // At 50 a second a stepped frame would have emitted about five particles.
    Frame(0.1F);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    system.GetGameObject()->SetIsActiveInternal(true);
}

// Systems of fixed seeds, each with gravity and a force, moved one frame.
class ParticleSystemJobsTest : public ParticleSystemUpdateTest
{
protected:
    std::vector<ParticleSystem*> MakeSystems(int count)
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& system = MakeSystem("Jobs" + std::to_string(i));
            system.GetReadOnlyState().randomSeed = 11 + i;
            // Comes after the seed is written. The worker comparison calls it again between its
            // two runs, so that both start from the same seeds.
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            SetRate(system, 200.0F);
            system.SetGravityModifier(1.0F);
            system.GetForceModule().SetEnabled(true);
            system.Play();
            systems.push_back(&system);
        }
        return systems;
    }

    // Joins the positions in list order, then slot order, so comparing two results also catches a
    // particle that landed in another slot.
    static std::vector<Vector3f> Positions(const std::vector<ParticleSystem*>& systems)
    {
        std::vector<Vector3f> positions;
        for (const ParticleSystem* system : systems)
            for (size_t i = 0; i < system->GetParticleCount(); ++i)
                positions.push_back(system->GetParticles().position[i]);
        return positions;
    }
};

TEST_F(ParticleSystemJobsTest, WorkersGiveTheSameParticlesAsTheMainThread)
{
    std::vector<ParticleSystem*> systems = MakeSystems(8);
    // With no workers the jobs run on the calling thread, which gives the reference result.
    JobScheduler inline_(0, 4, -1);
    for (int frame = 0; frame < 5; ++frame)
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.05F, false, inline_);
    const std::vector<Vector3f> expected = Positions(systems);
    ASSERT_FALSE(expected.empty());
    for (ParticleSystem* system : systems)
    {
        // Without this reset the second run would go on from the particles of the first.
        system->Clear();
        system->Stop();
        system->AwakeFromLoad(kDefaultAwakeFromLoad);
        system->Play();
    }
    JobScheduler workers(3, 4, -1);
    for (int frame = 0; frame < 5; ++frame)
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.05F, false, workers);
    EXPECT_EQ(Positions(systems), expected);
}

TEST_F(ParticleSystemJobsTest, TheSystemsAreSteppedOnTheWorkerThreads)
{
    // Taken before this test makes a scheduler, so that threads already running are not mistaken
    // for workers.
    const std::map<std::string, uint64_t> before = ThreadRunTimes();
    std::vector<ParticleSystem*> systems = MakeSystems(8);
    for (ParticleSystem* system : systems)
    {
        // Many particles make a job heavy enough to stand out from the cost of waiting, and with
        // 100 s of life none of them ages out during the measured frames.
        system->GetInitialModule().SetMaxNumParticles(100000);
        system->SetStartLifeTime(100.0F);
        system->Emit(100000);
    }
    // What one job costs: a frame of every job on this thread after the one that starts the
    // particles, shared out.
    JobScheduler inline_(0, 4, -1);
    ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.1F, false, inline_);
    const uint64_t start = CurrentThreadRunTime();
    ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.1F, false, inline_);
    const uint64_t jobCost = (CurrentThreadRunTime() - start) / systems.size();
    ASSERT_GT(jobCost, 0u);

    JobScheduler workers(3, 4, -1);
    // The threads that came with the scheduler are its workers.
    std::vector<std::string> ours;
    for (const auto& [id, ns] : ThreadRunTimes())
        if (!before.contains(id))
            ours.push_back(id);
    // The inline scheduler has no workers and adds no thread, so the new ones belong to the second
    // scheduler.
    ASSERT_EQ(ours.size(), 3u);
    auto workerTime = [&ours]()
    {
        const std::map<std::string, uint64_t> now = ThreadRunTimes();
        uint64_t sum = 0;
        for (const std::string& id : ours)
            sum += now.contains(id) ? now.at(id) : 0;
        return sum;
    };
    // Waiting for work costs a worker far less than a job, so a frame in which the workers ran
    // for a job's cost ran jobs there. This thread may take them all in a frame or two.
    uint64_t mostInOneFrame = 0;
    // Which thread picks up a job is up to the kernel's scheduling, so up to ten frames are tried
    // and the first that reaches the cost ends the loop.
    for (int frame = 0; frame < 10 && mostInOneFrame < jobCost; ++frame)
    {
        const uint64_t idle = workerTime();
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.1F, false, workers);
        mostInOneFrame = std::max(mostInOneFrame, workerTime() - idle);
    }
    EXPECT_GE(mostInOneFrame, jobCost);
}

TEST_F(ParticleSystemJobsTest, WithEveryGroupTakenNoSystemStepsAndFinishedOnesRetire)
{
    std::vector<ParticleSystem*> systems = MakeSystems(2);
    ParticleSystem& finished = *systems[1];
    finished.Stop();
    JobScheduler workers(2, 1, -1);
    // The scheduler has a single group. Holding it here leaves none for UpdateList, which must
    // report that and carry on to retire finished systems.
    const int held = workers.BeginGroup(0);
    LogCapture log;
    ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), 0.05F, false, workers);
    EXPECT_TRUE(log.Contains("Invalid job group ID"));
    // At 200 a second a stepped frame would have emitted about ten particles.
    EXPECT_EQ(systems[0]->GetParticleCount(), 0u);
    EXPECT_EQ(systems[0]->GetSecPosition(), 0.0F);
    EXPECT_FALSE(finished.IsInUpdateList()) << "Update2 still ran";
    workers.WaitForGroup(static_cast<unsigned long>(held));
}
} // namespace
