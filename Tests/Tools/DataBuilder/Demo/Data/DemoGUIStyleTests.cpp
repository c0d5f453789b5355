/*
 * Draws two letters through a GUIStyle on a 64 by 64 headless device and judges the result by
 * reading the pixels back. The suite setup builds the device, the font library, the persistent
 * manager and the generated textures once, and static pointers share them between the tests.
 * Before each test the fixture sets pixel space and the clip state again and begins a repaint
 * event with white text. The tests then draw and scan the frame for lit columns, which shows both
 * that glyphs appeared and that none strayed outside a rectangle.
 */
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace
{
const int kSize = 64;

// GUI text drawn with the demo's built-in resources, its baked font and GUI shaders, on one
// headless device for the suite: the clip texture and the GUI materials live for the process.
class DemoGUIStyleTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeObjectModelForTests();
        s_Device = new HeadlessGfxDevice(kSize, kSize);
        ShadeForm::InitShadeForm();
        // Made absolute before the current directory changes below, so the remapped resource path
        // doesn't depend on where the process stands later.
        const std::string data = std::filesystem::absolute(GetBuildFolderForTests() + "/bin/Data");
        s_Manager = new PathNamePersistentManager(0, 2);
        s_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                                data + "/vektu default resources");
        s_Current = new ScopedCurrentDirectory(data);
        GetBuiltinResourceManager().InitializeResources();
        builtintex::GenerateBuiltinTextures();
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        GetScreenManager().SetupScreenManagerEditor(kSize, kSize);
    }
    static void TearDownTestSuite()
    {
        // Cached text and loaded objects go first, while the manager, the font library and the
        // device they were made with still exist. The device, created ahead of these, is deleted
        // last.
        TextMeshGenerator2::Flush();
        UnloadStoredObjectsForTests();
        Shader::CleanupDefaultShader();
        delete s_Current;
        delete s_Manager;
        GetBuiltinResourceManager().InitializeResources();
        ShadeForm::CleanupShadeForm();
        delete s_Device;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Device->IsOpen());
        s_Device->SetUpPixelSpace();
        InitGUIClipGlobals();
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        GUIClip::Begin(repaint, InputEvent::kRepaint);
        style.normal.textColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    }

    // The columns, in GUI pixels, that hold a lit pixel anywhere on the frame, and whether every
    // lit pixel lies inside the rectangle; the count of lit pixels and the rows they span.
    static std::set<int> LitColumns(const Rectf& inside, bool* allInside, int* lit = nullptr,
                                    std::set<int>* rows = nullptr)
    {
        // A blank frame leaves allInside true, so callers must also check that the returned set
        // isn't empty. The optional count and rows are added to, not reset.
        std::set<int> columns;
        *allInside = true;
        // GUI rows count from the top but the device's rows count from the bottom, so y = 0 reads
        // device row 63.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (s_Device->ReadPixel(x, kSize - 1 - y).r > 96)
                {
                    columns.insert(x);
                    if (lit != nullptr)
                        ++*lit;
                    if (rows != nullptr)
                        rows->insert(y);
                    *allInside =
                        *allInside && inside.Contains(static_cast<float>(x), static_cast<float>(y));
                }
        return columns;
    }

    // The length is passed because the array has no terminating zero.
    UTF16String Hi() { return UTF16String(m_Hi, 2); }

    GUIStyle style;
    static HeadlessGfxDevice* s_Device;
    static PathNamePersistentManager* s_Manager;
    static ScopedCurrentDirectory* s_Current;

private:
    const UTF16 m_Hi[2] = {'H', 'i'};
};

HeadlessGfxDevice* DemoGUIStyleTest::s_Device = nullptr;
PathNamePersistentManager* DemoGUIStyleTest::s_Manager = nullptr;
ScopedCurrentDirectory* DemoGUIStyleTest::s_Current = nullptr;

TEST_F(DemoGUIStyleTest, HiInTheBuiltinFontShowsItsGlyphsWithBackgroundBetweenThem)
{
    LogCapture log;
    ASSERT_NE(style.GetCurrentFont(), nullptr) << "the built-in font";
    const Vector2f size = style.CalcSize(Hi(), nullptr);
    EXPECT_GT(size.x, 8.0F);
    EXPECT_GT(size.y, 10.0F);
    style.Draw(Rectf(4.0F, 4.0F, 56.0F, 40.0F), Hi(), nullptr, false, false, false, false);
    bool allInside = false;
    // The rectangle leaves one pixel of margin around the measured text: it starts at 3 instead of
    // 4 and ends at size.x + 5 instead of size.x + 4.
    const std::set<int> columns =
        LitColumns(Rectf(3.0F, 3.0F, size.x + 2.0F, size.y + 2.0F), &allInside);
    ASSERT_FALSE(columns.empty()) << "no glyph pixels";
    EXPECT_TRUE(allInside);
    int gaps = 0;
    // Counts the unlit columns between the first and last lit ones: lit columns 4, 5 and 8 give 2.
    // The set must not be empty here, as its ends are dereferenced.
    for (int x = *columns.begin(); x < *columns.rbegin(); ++x)
        gaps += columns.count(x) == 0 ? 1 : 0;
    EXPECT_GT(gaps, 0) << "the letters touch";
    EXPECT_FALSE(log.Contains("Couldn't load default font")) << log.Console();
}

TEST_F(DemoGUIStyleTest, ClippedTextShowsNothingBeyondItsContentArea)
{
    style.clipping = 1;
    // Six pixels are too narrow for both letters, so unclipped text would light columns past x =
    // 10.
    style.Draw(Rectf(4.0F, 4.0F, 6.0F, 40.0F), Hi(), nullptr, false, false, false, false);
    bool allInside = false;
    const std::set<int> columns = LitColumns(Rectf(4.0F, 4.0F, 6.0F, 40.0F), &allInside);
    EXPECT_FALSE(columns.empty()) << "the start of the H shows";
    EXPECT_TRUE(allInside);
    // The clip rectangle is static, so one left behind by Draw would also cut text drawn later by
    // other styles.
    EXPECT_EQ(GUIStyle::GetGUIClipRect(), Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F))
        << "the clip is restored";
}
} // namespace
