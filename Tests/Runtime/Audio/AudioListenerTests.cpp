// The listener on the manual output: the attributes it gives the kit in frames and fixed steps,
// which of several is heard, and the filters it puts on the master group.
#include "Tests/Runtime/Audio/AudioSourceFixture.h"

#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Quaternionf.h"

namespace
{
class AudioListenerTest : public AudioSourceFixture
{
protected:
    void SetUp() override
    {
        AudioSourceFixture::SetUp();
        UseNominalFrames();
    }
    struct Attributes
    {
        audiokit::Vector3 position{};
        audiokit::Vector3 velocity{};
        audiokit::Vector3 forward{};
        audiokit::Vector3 up{};
    };
    // Reads the attributes back from the kit and not from the listener, so a test sees what really
    // arrived there. Index 0 is the one listener these tests look at.
    Attributes Sent() const
    {
        Attributes sent;
        manager->GetKitSystem().get3DListenerAttributes(0, &sent.position, &sent.velocity,
                                                        &sent.forward, &sent.up);
        return sent;
    }
};

TEST_F(AudioListenerTest, AFrameSendsTheVelocityOfTheMoveSinceEnabling)
{
    AudioListener& listener = NewListener("Ears", Vector3f(2.0F, 0.0F, 0.0F));
    MoveTo(listener, Vector3f(3.0F, 0.0F, 0.0F));
    manager->Update();
    const Attributes sent = Sent();
    EXPECT_FLOAT_EQ(3.0F, sent.position.x);
    // The move from x = 2 to x = 3 is 1 unit; 50 units per second therefore stands for a frame of
    // 0.02 s.
    EXPECT_FLOAT_EQ(50.0F, sent.velocity.x);
    EXPECT_FLOAT_EQ(0.0F, sent.velocity.y);
    EXPECT_EQ(2, listener.GetVelocityUpdateMode());
    // The position has not changed since the last update, so the velocity must fall back to 0 and
    // not keep the old 50.
    manager->Update();
    EXPECT_FLOAT_EQ(0.0F, Sent().velocity.x) << "a listener standing still";
}

TEST_F(AudioListenerTest, UnderARigidbodyTheListenerUpdatesInFixedStepsOnly)
{
    Vektu::GameObject& body = NewGameObject("Body");
    Add<Rigidbody>(body);
    AudioListener& listener = NewListener();
    // The Rigidbody sits on the parent and not on the listener's own object, so the listener has
    // to find it through its ancestors.
    listener.GetGameObject()->GetComponentT<Transform>().SetParent(
        &body.GetComponentT<Transform>());
    MoveTo(listener, Vector3f(1.0F, 0.0F, 0.0F));
    manager->Update();
    EXPECT_FLOAT_EQ(0.0F, Sent().position.x) << "no frame update";
    EXPECT_EQ(1, listener.GetVelocityUpdateMode());
    manager->FixedUpdate();
    EXPECT_FLOAT_EQ(1.0F, Sent().position.x);
}

TEST_F(AudioListenerTest, TheListenerEnabledLastIsHeard)
{
    AudioListener& first = NewListener("First", Vector3f(1.0F, 0.0F, 0.0F));
    AudioListener& second = NewListener("Second", Vector3f(2.0F, 0.0F, 0.0F));
    // Both listeners are enabled here, and only the position of the second, x = 2, may reach the
    // kit. Disabling it hands the hearing back to the first.
    manager->Update();
    EXPECT_FLOAT_EQ(2.0F, Sent().position.x);
    EXPECT_EQ(&second, manager->GetAudioListener());
    second.SetEnabled(false);
    manager->Update();
    EXPECT_FLOAT_EQ(1.0F, Sent().position.x);
    EXPECT_EQ(&first, manager->GetAudioListener());
}

TEST_F(AudioListenerTest, TheOrientationComesFromTheWorldRotation)
{
    AudioListener& listener = NewListener();
    // A quarter turn about the y axis takes forward from +z to +x and leaves up alone. The angle
    // is a rounded float, hence the tolerance on the results.
    listener.GetGameObject()->GetComponentT<Transform>().SetRotation(
        AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), 3.14159265F / 2.0F));
    manager->Update();
    const Attributes sent = Sent();
    EXPECT_NEAR(1.0F, sent.forward.x, 1e-5F);
    EXPECT_NEAR(0.0F, sent.forward.z, 1e-5F);
    EXPECT_NEAR(1.0F, sent.up.y, 1e-5F);
}

TEST_F(AudioListenerTest, AFilterAddedToADisabledListenerActsOnEverythingHeardAtOnce)
{
    AudioListener& listener = NewListener();
    listener.SetEnabled(false);
    audiokit::testhooks::StartCallRecord();
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(*listener.GetGameObject());
    // The record shows the master group's handle first and the filter's second: the filter is
    // attached as soon as it is added, although the listener is disabled.
    EXPECT_EQ(Handle(manager->GetMasterGroup().generation) + ", " +
                  Handle(lowPass.GetDSP().generation),
              ArgumentsOf("ChannelGroup::addDSP"));

    AudioSource& source = NewSource();
    source.SetAudioClip(&ToneClip(8000.0, 1.0));
    source.SetLoop(true);
    source.Play(0);
    StartScheduled();
    // This first mix is thrown away so that the start of the sound does not enter the level
    // measured next. The mix after the cutoff change is dropped for the same reason, to let the
    // filter settle.
    Mix(2048);
    const double open = RootMeanSquare(Mix(8192), 0);
    lowPass.SetCutoffFrequency(1000.0F);
    lowPass.Update();
    Mix(4096);
    EXPECT_LT(RootMeanSquare(Mix(8192), 0), open * 0.1) << "the master group filters the source";
}
} // namespace
