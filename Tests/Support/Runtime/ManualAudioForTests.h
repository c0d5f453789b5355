#pragma once

#include <gtest/gtest.h>

class AudioManager;

// One audio manager on the kit's manual output over a stereo fake speaker, for the whole test
// program; added after the script manager's environment, so that its script buffers exist.
class ManualAudioEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// The environment's audio manager, null outside it.
AudioManager* GetManualAudioForTests();
