#pragma once

#include "External/shadeform/Library/shadeform.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>

// The shader language started for each test and shut down after it, so every test interns its
// names into a fresh table.
class ShadeFormTest : public ::testing::Test
{
protected:
    void SetUp() override { ShadeForm::InitShadeForm(); }
    void TearDown() override { ShadeForm::CleanupShadeForm(); }
};

// The same beside a headless device, for what reads the device's built-in values.
class ShadeFormDeviceTest : public HeadlessGfxDeviceTest
{
protected:
    void SetUp() override
    {
        HeadlessGfxDeviceTest::SetUp();
        ShadeForm::InitShadeForm();
    }
    void TearDown() override { ShadeForm::CleanupShadeForm(); }

    BuiltinShaderParamValues& builtins() { return device().GetBuiltinParamValues(); }
};
