/*
 * Tests the component that turns a string and a font into a mesh. A text mesh is made on a game
 * object, given a grid font or a table font, and its mesh is then checked for vertex counts,
 * bounds and indices, at four vertices for each character. To find out whether a call rebuilds the
 * mesh, the tests clear it first and look at whether vertices come back. Fonts are kept apart from
 * the game objects because they have to outlive them.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Runtime/Filters/RendererTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class TextMeshTest : public RendererTestBase
{
protected:
    void TearDown() override
    {
        // The base destroys the game objects first, so no text mesh is left that still refers to a
        // font when the fonts go.
        RendererTestBase::TearDown();
        m_Fonts.DestroyAll();
    }

    TextMesh& MakeTextMesh(Font& font)
    {
        TextMesh& textMesh = MakeGameObject("text", "TextMesh").GetComponentT<TextMesh>();
        textMesh.SetFont(&font);
        return textMesh;
    }

    // A grid font of unit cells advancing 1.
    Font& GridFont() { return m_Fonts.Make<Font>(); }
    // A table font of 'a'-'z' 10 units wide, advancing 10.
    Font& TableFont()
    {
        std::vector<Font::CharacterInfo> glyphs;
        // Covers lowercase letters only, so texts for this font have to stay within a to z.
        for (int c = 'a'; c <= 'z'; ++c)
            glyphs.push_back(MakeGlyph(c, Rectf(0.0F, 0.0F, 10.0F, -10.0F), 10.0F));
        return MakeTableFont(m_Fonts, glyphs);
    }

    static MeshRenderer& AddRenderer(TextMesh& textMesh)
    {
        std::string error;
        Vektu::Component* added = AddComponent(*textMesh.GetGameObject(), "MeshRenderer", &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<MeshRenderer*>(added);
    }

private:
    // Gone after the game objects.
    TestObjects m_Fonts;
};

TEST_F(TextMeshTest, TheStoredRecordFollowsTheComponentWithItsDefaults)
{
    TextMesh& textMesh = MakeGameObject("text", "TextMesh").GetComponentT<TextMesh>();
    const TypeTree tree = DescribeObject(textMesh);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::pair<std::string, std::string>> names = ChildNames(tree);
    // The first child belongs to the component base, not to TextMesh, and is dropped so that the
    // list holds the class's own fields.
    names.erase(names.begin());
    EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                         {"m_Text", "string"},
                         {"m_OffsetZ", "float"},
                         {"m_CharacterSize", "float"},
                         {"m_LineSpacing", "float"},
                         {"m_Anchor", "SInt16"},
                         {"m_Alignment", "SInt16"},
                         {"m_TabSize", "float"},
                         {"m_FontSize", "int"},
                         {"m_FontStyle", "int"},
                         {"m_Font", "PPtr<Font>"},
                     }));
    EXPECT_EQ(textMesh.GetText(), "");
    EXPECT_EQ(textMesh.GetCharacterSize(), 1.0F);
    EXPECT_EQ(textMesh.GetLineSpacing(), 1.0F);
    EXPECT_EQ(textMesh.GetTabSize(), 4.0F);
    EXPECT_EQ(textMesh.GetAnchor(), 0);
    EXPECT_TRUE(textMesh.GetStoredFont().IsNull());

    Font& font = GridFont();
    textMesh.SetText("stored");
    textMesh.SetFont(&font);
    textMesh.SetAnchor(4);
    const dynamic_array<unsigned char> bytes = WriteObject(textMesh);
    TextMesh& read = MakeGameObject("read", "TextMesh").GetComponentT<TextMesh>();
    // Unlike the renderer records, this one uses the default flags. The font comes back as the
    // same object, because the record stores a reference to it.
    ReadObject(read, bytes);
    EXPECT_EQ(read.GetText(), "stored");
    EXPECT_EQ(read.GetAnchor(), 4);
    EXPECT_EQ(read.GetFont(), &font);
}

TEST_F(TextMeshTest, SettersRebuildOnlyWhenTheValueChanges)
{
    TextMesh& textMesh = MakeTextMesh(GridFont());
    textMesh.SetText("ab");
    Mesh& mesh = textMesh.GetMesh();
    // Two characters at four vertices each give 8.
    EXPECT_EQ(mesh.GetVertexCount(), 8U);
    // Each entry passes the value the text mesh already has: the text "ab" and the font set above,
    // and the defaults for the others. A setter added to the class needs its own line here.
    const std::function<void(TextMesh&)> sameValues[] = {
        [](TextMesh& t) { t.SetText("ab"); },
        [](TextMesh& t) { t.SetOffsetZ(0.0F); },
        [](TextMesh& t) { t.SetCharacterSize(1.0F); },
        [](TextMesh& t) { t.SetLineSpacing(1.0F); },
        [](TextMesh& t) { t.SetTabSize(4.0F); },
        [](TextMesh& t) { t.SetAnchor(0); },
        [](TextMesh& t) { t.SetAlignment(0); },
        [](TextMesh& t) { t.SetFontSize(0); },
        [](TextMesh& t) { t.SetFontStyle(0); },
        [](TextMesh& t) { t.SetFont(t.GetStoredFont()); },
    };
    for (size_t i = 0; i < std::size(sameValues); ++i)
    {
        // With the mesh emptied, any rebuild would bring the 8 vertices back. A count of 0 after
        // the setter therefore proves that it stopped at the equal value.
        mesh.Clear();
        sameValues[i](textMesh);
        EXPECT_EQ(mesh.GetVertexCount(), 0U) << "no rebuild for setter " << i;
    }
    // Changing the offset from 0 to 2 is a real change, so the mesh is built again without an
    // explicit request, now with its bounds at z = 2.
    textMesh.SetOffsetZ(2.0F);
    EXPECT_EQ(mesh.GetVertexCount(), 8U);
    EXPECT_EQ(mesh.GetBounds().GetCenter().z, 2.0F);
}

TEST_F(TextMeshTest, TableFontsAreDrawnAtATenthOfTheirUnits)
{
    struct Case
    {
        const char* name;
        bool table;
        float characterSize;
        float quadWidth;
    };
    const Case cases[] = {
        {"grid", false, 1.0F, 1.0F},
        {"grid at 2", false, 2.0F, 2.0F},
        {"table", true, 1.0F, 1.0F},
        {"table at 3", true, 3.0F, 3.0F},
    };
    for (const Case& c : cases)
    {
        // A glyph of the table font is 10 units wide and drawn at a tenth, so it measures 1 at
        // character size 1 and 3 at size 3. A grid cell is 1 wide and takes no such factor.
        TextMesh& textMesh = MakeTextMesh(c.table ? TableFont() : GridFont());
        textMesh.SetCharacterSize(c.characterSize);
        textMesh.SetText("a");
        const Mesh& mesh = textMesh.GetMesh();
        ASSERT_EQ(mesh.GetVertexCount(), 4U) << c.name;
        EXPECT_EQ(mesh.GetAvailableChannels(), 9U) << c.name;
        // The extent is half the size, so it is doubled to get the width of the quad.
        EXPECT_FLOAT_EQ(mesh.GetBounds().GetExtent().x * 2.0F, c.quadWidth) << c.name;
        StrideIterator<Vector3f> positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
        const float left = positions->x;
        ++positions;
        // The first two vertices lie on opposite sides of the quad, which is why the difference of
        // their x values is its full width.
        EXPECT_FLOAT_EQ(positions->x - left, c.quadWidth) << c.name;
        EXPECT_EQ(mesh.GetSubMeshCount(), 1) << c.name;
        // One quad is two triangles, so 6 indices.
        EXPECT_EQ(mesh.GetTotalndexCount(), 6U) << c.name;
    }
}

TEST_F(TextMeshTest, ARendererAddedLaterShowsTheMesh)
{
    TextMesh& textMesh = MakeTextMesh(GridFont());
    textMesh.SetText("hi");
    // The renderer arrives after the mesh was built and must still receive it, although no setter
    // of the text mesh is called afterwards.
    MeshRenderer& renderer = AddRenderer(textMesh);
    EXPECT_EQ(renderer.GetSharedMesh(), PPtr<Mesh>(&textMesh.GetMesh()));
    EXPECT_EQ(textMesh.GetMesh().GetHideFlags(), 13U);
}

TEST_F(TextMeshTest, AnEmptyTextIsAnEmptyMeshAtTheOffset)
{
    TextMesh& textMesh = MakeTextMesh(GridFont());
    textMesh.SetOffsetZ(3.0F);
    // No text was ever set. The mesh still has its one submesh, without indices, and its bounds
    // shrink to a point at the z offset of 3.
    const Mesh& mesh = textMesh.GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 0U);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetTotalndexCount(), 0U);
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(0.0F, 0.0F, 3.0F));
    EXPECT_EQ(mesh.GetBounds().GetExtent(), Vector3f(0.0F, 0.0F, 0.0F));
}

TEST_F(TextMeshTest, ChangedFontsRebuildEveryTextMesh)
{
    Font& font = GridFont();
    TextMesh& first = MakeTextMesh(font);
    TextMesh& second = MakeTextMesh(font);
    first.SetText("a");
    second.SetText("bc");
    // Both meshes are emptied while the texts stay, so vertices can only return through
    // ApplyToMeshes: 4 for "a" and 8 for "bc".
    first.GetMesh().Clear();
    second.GetMesh().Clear();
    ApplyToMeshes();
    EXPECT_EQ(first.GetMesh().GetVertexCount(), 4U);
    EXPECT_EQ(second.GetMesh().GetVertexCount(), 8U);
}
} // namespace
