#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Animation/CurveTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// Whether the capture holds an error containing the text.
inline bool LoggedError(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& message : log.Messages())
        if (message.text.find(text) != std::string::npos && message.logType == LogType_Error)
            return true;
    return false;
}

// Clips made by a test, destroyed when it ends.
class ClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (auto clip = m_Clips.rbegin(); clip != m_Clips.rend(); ++clip)
            DestroySingleObject(*clip);
    }

    AnimationClip& NewClip(const char* name = "Clip")
    {
        m_Clips.push_back(static_cast<AnimationClip*>(
            Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread)));
        m_Clips.back()->SetName(name);
        return *m_Clips.back();
    }
    void DestroyClip(AnimationClip& clip)
    {
        m_Clips.erase(std::find(m_Clips.begin(), m_Clips.end(), &clip));
        DestroySingleObject(&clip);
    }
    // The clip's stored form; kTransferFileForm for a file's, 0 for a memory copy's.
    static dynamic_array<unsigned char> StoredBytes(AnimationClip& clip, int options)
    {
        dynamic_array<unsigned char> bytes;
        WriteObjectToVector(clip, &bytes, options);
        return bytes;
    }
    // A new clip read from the stored form and awoken as from disk.
    AnimationClip& ReadClip(const dynamic_array<unsigned char>& bytes, int options)
    {
        AnimationClip& clip = NewClip("");
        ReadObjectFromVector(&clip, bytes, options);
        clip.AwakeFromLoad(kDidLoadFromDisk);
        return clip;
    }

private:
    std::vector<AnimationClip*> m_Clips;
};

// A rotation record of the keys given, at the path.
inline AnimationClip::QuaternionCurve
RotationRecord(const std::string& path, std::initializer_list<KeyframeTpl<Quaternionf>> keys)
{
    AnimationClip::QuaternionCurve record;
    record.path = path;
    record.curve = MakeCurve<Quaternionf>(keys);
    return record;
}
