/*
 * Runs the gyroscope functions against a fake motion manager. The fake writes starts, stops and
 * intervals into gRecord and serves its readings from there, so a test can steer the sensors
 * without holding the manager. Readings reach the getters only through UpdateGyroData(). The
 * gyroscope's state lasts for the whole process, so the fixture switches it off around each test,
 * and the test of a failed start has to come last.
 */
#include "Platform/Devices/MotionManager.h"
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What the gyroscope asked of the device's motion sensors, and the readings they give.
struct MotionRecord
{
    bool hasGyro = true;
    bool gyroRunning = false;
    bool motionRunning = false;
    double gyroInterval = 0.0;
    double motionInterval = 0.0;
    // Counts the managers the factory has made since the record was reset.
    int created = 0;
    // While false, the fake still fills the output but returns false, so a caller must go by the
    // return value.
    bool haveReadings = false;
    platform::MotionVector rate{1.0, 2.0, 3.0};
    // In order: attitude as x, y, z, w, unbiased rotation rate, gravity and user acceleration. The
    // attitude has unit length, as 0.36 + 0.64 = 1.
    platform::DeviceMotion motion{
        {0.0, 0.6, 0.0, 0.8}, {4.0, 5.0, 6.0}, {0.0, -1.0, 0.0}, {0.25, 0.0, 0.0}};
};
MotionRecord gRecord;

class RecordingMotionManager : public platform::MotionManager
{
public:
    bool IsGyroAvailable() const override { return gRecord.hasGyro; }
    void StartGyroUpdates() override { gRecord.gyroRunning = true; }
    void StopGyroUpdates() override { gRecord.gyroRunning = false; }
    void StartDeviceMotionUpdates() override { gRecord.motionRunning = true; }
    void StopDeviceMotionUpdates() override { gRecord.motionRunning = false; }
    void StopAccelerometerUpdates() override {}
    void SetGyroUpdateInterval(double seconds) override { gRecord.gyroInterval = seconds; }
    void SetDeviceMotionUpdateInterval(double seconds) override
    {
        gRecord.motionInterval = seconds;
    }
    bool GetGyroRotationRate(platform::MotionVector* rate) const override
    {
        *rate = gRecord.rate;
        return gRecord.haveReadings;
    }
    bool GetDeviceMotion(platform::DeviceMotion* motion) const override
    {
        *motion = gRecord.motion;
        return gRecord.haveReadings;
    }
};

std::unique_ptr<platform::MotionManager> MakeRecordingManager()
{
    ++gRecord.created;
    return std::make_unique<RecordingMotionManager>();
}

// Compares exactly, which works because the readings are only narrowed from double to float, not
// computed with.
void ExpectQuaternion(const Quaternionf& actual, float x, float y, float z, float w)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
    EXPECT_EQ(actual.w, w);
}

class GyroscopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switches off before the record is reset, so that stop calls left over from an earlier
        // test do not show up in the new record.
        SetGyroEnabled(0, false);
        gRecord = MotionRecord();
        platform::SetMotionManagerFactory(MakeRecordingManager);
    }
    void TearDown() override
    {
        SetGyroEnabled(0, false);
        platform::SetMotionManagerFactory(nullptr);
    }
};
} // namespace

TEST_F(GyroscopeTest, IntervalIsClampedAndRememberedWhileOffThenAppliedWhenSwitchedOn)
{
    struct Case
    {
        float asked;
        float stored;
    };
    // The interval is held between 1/60 and 1 second: 0.001 is raised to 1/60, 5 is lowered to 1,
    // and 0.1 passes unchanged.
    const Case cases[] = {{0.001F, 1.0F / 60.0F}, {5.0F, 1.0F}, {0.1F, 0.1F}};
    for (const Case& interval : cases)
    {
        SetGyroUpdateInterval(0, interval.asked);
        // The getter answers 0 while off; the stored interval reaches both sensors when the
        // gyroscope is switched on.
        EXPECT_EQ(GetGyroUpdateInterval(0), 0.0F) << "applied while off";
        SetGyroEnabled(0, true);
        EXPECT_FLOAT_EQ(GetGyroUpdateInterval(0), interval.stored);
        EXPECT_FLOAT_EQ(static_cast<float>(gRecord.gyroInterval), interval.stored);
        EXPECT_FLOAT_EQ(static_cast<float>(gRecord.motionInterval), interval.stored);
        SetGyroEnabled(0, false);
    }
    // While on, a new interval is applied at once.
    SetGyroEnabled(0, true);
    SetGyroUpdateInterval(0, 0.5F);
    EXPECT_FLOAT_EQ(GetGyroUpdateInterval(0), 0.5F);
    EXPECT_DOUBLE_EQ(gRecord.gyroInterval, 0.5F);
}

TEST_F(GyroscopeTest, ReadingsAreCopiedOncePerFrameAndZeroWhileOff)
{
    SetGyroEnabled(0, true);
    EXPECT_TRUE(IsGyroEnabled(0));
    EXPECT_TRUE(IsGyroAvailable(0));
    EXPECT_TRUE(gRecord.gyroRunning && gRecord.motionRunning);

    UpdateGyroData();
    EXPECT_EQ(GetGyroRotationRate(0), Vector3f::zero) << "no reading has arrived yet";
    ExpectQuaternion(GetAttitude(0), 0.0F, 0.0F, 0.0F, 1.0F);

    gRecord.haveReadings = true;
    UpdateGyroData();
    EXPECT_EQ(GetGyroRotationRate(0), Vector3f(1.0F, 2.0F, 3.0F));
    EXPECT_EQ(GetGyroRotationRateUnbiased(0), Vector3f(4.0F, 5.0F, 6.0F));
    EXPECT_EQ(GetGravity(0), Vector3f(0.0F, -1.0F, 0.0F));
    EXPECT_EQ(GetUserAcceleration(0), Vector3f(0.25F, 0.0F, 0.0F));
    ExpectQuaternion(GetAttitude(0), 0.0F, 0.6F, 0.0F, 0.8F);

    SetGyroEnabled(0, false);
    EXPECT_FALSE(gRecord.gyroRunning || gRecord.motionRunning);
    // Switching off leaves the manager at the slowest interval, 1 second, while the getter goes
    // back to 0.
    EXPECT_DOUBLE_EQ(gRecord.gyroInterval, 1.0);
    EXPECT_EQ(GetGyroUpdateInterval(0), 0.0F);
    // The fake still has readings to give, so this shows that an update while off does not let
    // them through.
    UpdateGyroData();
    EXPECT_EQ(GetGyroRotationRate(0), Vector3f::zero);
    EXPECT_EQ(GetGravity(0), Vector3f::zero);
    ExpectQuaternion(GetAttitude(0), 0.0F, 0.0F, 0.0F, 1.0F);
}

// Last: a failed start is never tried again in this process.
TEST_F(GyroscopeTest, DeviceWithoutGyroscopeLeavesItOffForGood)
{
    gRecord.hasGyro = false;
    SetGyroEnabled(0, true);
    EXPECT_FALSE(IsGyroEnabled(0));
    EXPECT_FALSE(IsGyroAvailable(0));
    EXPECT_FALSE(gRecord.gyroRunning || gRecord.motionRunning);

    gRecord.hasGyro = true;
    SetGyroEnabled(0, true);
    EXPECT_FALSE(IsGyroEnabled(0));
    // The first attempt made a manager and found no gyroscope; the second did not even ask the
    // factory, although hasGyro was true by then.
    EXPECT_EQ(gRecord.created, 1);
    EXPECT_EQ(GetGyro(), 0);
}
