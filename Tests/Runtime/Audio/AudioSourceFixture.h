#pragma once

#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <string>
#include <vector>

// Sources and listeners on game objects of their own, on a woken manager's manual output, with
// tone clips to play; every game object is destroyed before the clips and the manager.
class AudioSourceFixture : public AudioClipFixture
{
protected:
    void TearDown() override
    {
        // Newest first, so that a child goes before the parent that would take it along.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        m_GameObjects.clear();
        AudioClipFixture::TearDown();
    }

    Vektu::GameObject& NewGameObject(const std::string& name, const Vector3f& position = {})
    {
        Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObject.GetComponentT<Transform>().SetPosition(position);
        m_GameObjects.push_back(&gameObject);
        return gameObject;
    }
    template <class T>
    static T& Add(Vektu::GameObject& gameObject)
    {
        std::string error;
        Vektu::Component* component =
            AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(nullptr, component) << error;
        return static_cast<T&>(*component);
    }
    // A source that does not play on enabling, on a game object of its own.
    AudioSource& NewSource(const std::string& name = "Source", const Vector3f& position = {})
    {
        Vektu::GameObject& gameObject = NewGameObject(name, position);
        AudioSource& source = Add<AudioSource>(gameObject);
        source.SetPlayOnAwake(false);
        return source;
    }
    AudioListener& NewListener(const std::string& name = "Ears", const Vector3f& position = {})
    {
        return Add<AudioListener>(NewGameObject(name, position));
    }

    // A sample clip of the tone, 2D or 3D.
    AudioClip& ToneClip(double hertz = 440.0, double seconds = 0.5, bool threeD = false,
                        int rate = 44100)
    {
        const ToneDescription tone = {{hertz}, seconds, rate, 1};
        StoredClip stored = Stored(kSoundEncodingWav, audiokit::kSoundTypeWAV, 0, tone);
        stored.threeD = threeD;
        AudioClip& clip = ReadClip(stored);
        clip.Set3D(threeD);
        return clip;
    }

    // Two frames after a reset, every frame is one nominal 0.02 s step.
    static void UseNominalFrames()
    {
        GetTimeManager().ResetTime();
        GetTimeManager().Update();
        GetTimeManager().Update();
    }
    static void MoveTo(Vektu::Component& component, const Vector3f& position)
    {
        component.GetGameObject()->GetComponentT<Transform>().SetPosition(position);
    }

    // Starts what the source's Play scheduled.
    void StartScheduled() { manager->Update(); }

    static std::string Handle(uint32_t generation) { return "#" + std::to_string(generation); }
    static std::string GroupName(audiokit::ChannelGroup group)
    {
        char name[64] = {};
        group.getName(name, sizeof(name));
        return name;
    }
    static audiokit::ChannelGroup GroupOf(audiokit::Channel channel)
    {
        audiokit::ChannelGroup group;
        channel.getChannelGroup(&group);
        return group;
    }
    static audiokit::ChannelGroup ParentOf(audiokit::ChannelGroup group)
    {
        audiokit::ChannelGroup parent;
        group.getParentGroup(&parent);
        return parent;
    }
    static bool Paused(audiokit::Channel channel)
    {
        bool paused = false;
        channel.getPaused(&paused);
        return paused;
    }
    // The loudness of each channel of stereo frames.
    static double RootMeanSquare(const std::vector<float>& frames, int channel)
    {
        double sum = 0.0;
        size_t count = 0;
        for (size_t index = static_cast<size_t>(channel); index < frames.size(); index += 2)
        {
            sum += static_cast<double>(frames[index]) * frames[index];
            ++count;
        }
        return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
    }

    std::vector<Vektu::GameObject*> m_GameObjects;
};
