#pragma once

#include "Platform/Devices/CameraProvider.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The camera providers' tests: each leaves the environment's choice and the provider as they
// were at first.
class CameraCaptureTest : public ::testing::Test
{
protected:
    ~CameraCaptureTest() override
    {
        unsetenv("VEKTU_CAMERA");
        platform::SetCameraProvider(nullptr);
    }
};
