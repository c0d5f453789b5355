/*
 * Builds levels from short text descriptions through the shared fixture and checks what comes out.
 * One test loads a GUI layer, texture and text back from mainData and compares their fields with
 * the text; the other expects an unknown field to be refused. Loading comes after a build that
 * returned no errors.
 */
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using DataBuilderGUITest = DataBuilderFixture;

TEST_F(DataBuilderGUITest, GUIElementsAndLayersAreWrittenThroughTheirOwnTransfers)
{
    const std::string description = R"(
level First
    gameobject "Camera"
        Camera
        GUILayer
    gameobject "Badge"
        GUITexture
            m_PixelInset = -24 -24 48 48
            m_LeftBorder = 3
    gameobject "Hint"
        GUIText
            m_Text = "Tap Start"
            m_Anchor = 7
            m_PixelCorrect = false
)";
    ASSERT_EQ(Build(description), std::vector<std::string>());
    LoadScriptManager();
    GUILayer* layer = nullptr;
    GUITexture* badge = nullptr;
    GUIText* hint = nullptr;
    // File IDs are not fixed here, so each pointer takes the first object of its type; this relies
    // on Load returning null for other types.
    for (int fileID = 1; fileID < 40; ++fileID)
    {
        if (layer == nullptr)
            layer = Load<GUILayer>("mainData", fileID);
        if (badge == nullptr)
            badge = Load<GUITexture>("mainData", fileID);
        if (hint == nullptr)
            hint = Load<GUIText>("mainData", fileID);
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(badge->GetPixelInset(), Rectf(-24.0F, -24.0F, 48.0F, 48.0F));
    EXPECT_EQ(badge->GetColor(), ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F)) << "the default kept";
    EXPECT_EQ(hint->GetText(), "Tap Start");
    EXPECT_EQ(hint->GetAnchor(), 7);
    EXPECT_FALSE(hint->GetPixelCorrect());
}

TEST_F(DataBuilderGUITest, AFieldTheClassDoesNotStoreIsRefusedWithItsLine)
{
    ExpectRefused(R"(
level First
    gameobject "Hint"
        GUIText
            m_Colour = 1 1 1 1
)",
                  {"test:5: GUIText has no stored field \"m_Colour\""});
}
} // namespace
