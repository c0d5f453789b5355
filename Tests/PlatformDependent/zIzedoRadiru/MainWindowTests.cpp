#include "Platform/Shell/HeadlessWindow.h"
#include "Platform/System/SystemIdentity.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST(MainWindow, GLViewAndScreenDensityFollowTheMainWindow)
{
    const std::string machine = platform::ReadSystemIdentity().machine;
    EXPECT_EQ(iphone::GetOpenGLESView(), nullptr);
    EXPECT_EQ(iphone::EstimateScreenDPI(), iphone::ScreenDPIForMachine(machine, 1.0f));

    shell::HeadlessWindow window(320.0f, 480.0f);
    window.GetView().SetContentScaleFactor(2.0f);
    iphone::SetMainWindow(&window);
    EXPECT_EQ(iphone::GetOpenGLESView(), &window.GetView());
    EXPECT_EQ(iphone::EstimateScreenDPI(), iphone::ScreenDPIForMachine(machine, 2.0f));

    iphone::SetMainWindow(nullptr);
    EXPECT_EQ(iphone::GetOpenGLESView(), nullptr);
}
} // namespace
