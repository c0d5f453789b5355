// What the first use in a process does. ctest runs every case in a process of its own, and no
// case here uses what another one makes.
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST(GfxDeviceStartupTest, InitializeGfxDeviceMakesTheDeviceThroughTheShellInTheDefaultState)
{
    ASSERT_EQ(GetGfxDevicePtr(), nullptr);
    LogCapture log;
    GLCallCounter calls;
    HeadlessGfxDevice first(32, 16);
    ASSERT_TRUE(first.IsOpen());
    // The driver's lines come first: the capabilities are filled before the device is made.
    const std::string console = log.Console();
    EXPECT_EQ(console.rfind("Renderer: ", 0), 0U) << console;
    const std::string creating = "Creating OpenGLES1.x graphics device\n";
    ASSERT_GE(console.size(), creating.size());
    EXPECT_EQ(console.substr(console.size() - creating.size()), creating) << console;
    EXPECT_EQ(GetGfxDevicePtr(), &first.GetDevice());
    EXPECT_NE(iphone::GetOpenGLESView(), nullptr);
    // The construction's invalidation: lights off one by one, the fog hint, two-sided lighting
    // off, clockwise front faces, fog density 0, and the client arrays.
    EXPECT_EQ(calls.Count("glHint"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glLightModelf"), 1);
    EXPECT_EQ(calls.Count("glFrontFace"), 1);
    EXPECT_EQ(calls.Count("glFogf"), 1);
    EXPECT_GE(calls.Count("glDisableClientState"), 4);
    for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light)
        EXPECT_FALSE(glIsEnabled(light)) << light;
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GetInteger(GL_FOG_HINT), GL_NICEST);
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(first.GetDevice().GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_TRUE(first.GetDevice().UsesOpenGLTextureCoords());
    EXPECT_FALSE(first.GetDevice().UsesHalfTexelOffset());
    EXPECT_EQ(first.GetDevice().GetCurrentBlendState(), nullptr);

    // A later start on a new context keeps the one device and puts the new context into the
    // same state.
    log.Clear();
    HeadlessGfxDevice second(8, 8);
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(&second.GetDevice(), &first.GetDevice());
    EXPECT_EQ(log.Console().find("Creating OpenGLES1.x graphics device"), std::string::npos);
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GetInteger(GL_FOG_HINT), GL_NICEST);
}

TEST(TextureIDTest, IDsStartAtOneAndStayUniqueWhenTwoThreadsTakeThemAtOnce)
{
    EXPECT_EQ(GfxDevice::CreateTextureID(), 1);
    EXPECT_EQ(GfxDevice::CreateTextureID(), 2);

    const int kPerThread = 20000;
    std::vector<TextureID> taken[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
    {
        threads[t] = std::thread(
            [&taken, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                    taken[t].push_back(GfxDevice::CreateTextureID());
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<TextureID> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    ASSERT_EQ(all.size(), 2u * kPerThread);
    EXPECT_EQ(*all.begin(), 3);
    EXPECT_EQ(*all.rbegin(), 2 + 2 * kPerThread);
    for (const std::vector<TextureID>& ids : taken)
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(GfxDevice::CreateTextureID(), 3 + 2 * kPerThread);
}
} // namespace
