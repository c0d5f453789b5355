/*
 * Runs the data builder on a small project and reads the results back to check the default GUI
 * skin, its textures and font, and the authorization dialog's script and images. The tests that
 * read files first require Build to return no messages, then call LoadScriptManager, and only then
 * load objects by file ID. Skin values are reached by field name through Mono reflection:
 * ObjectField follows references, and ValueField or Background reads the end of the chain. The
 * last test takes the other path and expects a misspelt field to be refused with its line number.
 */
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TransferScriptInstance.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const int kSkinFileID = 11000;
const int kFirstSkinTexture = 11001;
// Inclusive, so the range holds 11026 - 11001 + 1 = 26 textures, the number of names the first
// test expects.
const int kLastSkinTexture = 11026;
const int kBuiltinFontFileID = 10102;

// The skin's fields as its script reads them back from the built files.
class DefaultSkinWriterTest : public DataBuilderFixture
{
protected:
    // The default type serves callers that need no more than an instance ID, as in Builtin(11006).
    // The result is not checked here, so a caller that dereferences it at once relies on the
    // object being in the file.
    template <class T = Object>
    T* Builtin(int fileID)
    {
        return Load<T>(PersistentManager::kBuiltinResourcesPath, fileID);
    }

    // Null goes in and comes out, and an unknown field gives null too, so calls can be nested and
    // a break anywhere in the chain reaches the caller's check. It fits reference fields alone:
    // for a value field Mono would write the value's bytes over the pointer.
    static MonoObject* ObjectField(MonoObject* object, const char* name)
    {
        MonoClassField* field =
            object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name)
                              : nullptr;
        MonoObject* value = nullptr;
        if (field != nullptr)
            mono_field_get_value(object, field, &value);
        return value;
    }

    template <class T>
    static T ValueField(MonoObject* object, const char* name)
    {
        // The zeroed start is what a null object or an unknown field returns. The tests therefore
        // expect values other than zero, which a misspelt name cannot produce. T has to be as wide
        // as the managed field, because Mono copies the field's size without knowing T.
        T value{};
        if (MonoClassField* field = object != nullptr ? mono_class_get_field_from_name(
                                                            mono_object_get_class(object), name)
                                                      : nullptr)
            mono_field_get_value(object, field, &value);
        return value;
    }

    // The instance ID of the style state's background.
    static int Background(MonoObject* style, const char* state)
    {
        // Two references are followed, from the style to its state and from the state to its
        // image. The tests compare the ID with that of a loaded texture, or with 0 where a style
        // has no image.
        return InstanceIDOfScriptReference(ObjectField(ObjectField(style, state), "m_Background"));
    }

    static ColorRGBA32 Centre(Texture2D& texture)
    {
        std::vector<ColorRGBA32> pixels(texture.GetDataWidth() * texture.GetDataHeight());
        texture.GetPixels32(0, pixels.data());
        // Pixels lie row by row, so the middle row's start plus half a width is the middle pixel:
        // in a 16 by 16 image 8 * 16 + 8 = 136.
        return pixels[(texture.GetDataHeight() / 2) * texture.GetDataWidth() +
                      texture.GetDataWidth() / 2];
    }

    static ColorRGBA32 Corner(Texture2D& texture)
    {
        std::vector<ColorRGBA32> pixels(texture.GetDataWidth() * texture.GetDataHeight());
        texture.GetPixels32(0, pixels.data());
        // The first pixel lies on the outermost edge, so on a bordered panel it shows the border
        // and not the fill.
        return pixels[0];
    }
};

// The match is exact and includes alpha, so two colours that differ in alpha alone count as
// different.
bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(DefaultSkinWriterTest, TheSkinTexturesAreBorderedPanelsOfDistinctStates)
{
    ASSERT_EQ(Build("level First\n"), std::vector<std::string>());
    LoadScriptManager();
    std::set<std::string> names;
    for (int fileID = kFirstSkinTexture; fileID <= kLastSkinTexture; ++fileID)
    {
        Texture2D* texture = Builtin<Texture2D>(fileID);
        ASSERT_NE(texture, nullptr) << fileID;
        EXPECT_TRUE(texture->IsPowerOfTwo()) << texture->GetName() << ": drawn without padding";
        EXPECT_FALSE(SameColor(Centre(*texture), Corner(*texture)))
            << texture->GetName() << ": the edge stands out of the fill";
        EXPECT_EQ(texture->GetSettings().m_WrapMode, 1) << texture->GetName();
        names.insert(texture->GetName());
    }
    // A set drops duplicates, so 26 entries from 26 file IDs prove that no two textures share a
    // name.
    EXPECT_EQ(names.size(), 26u) << "each texture is named after its file";
    EXPECT_EQ(names.count("button hover"), 1u);
    // button, active, hover, on hover, on.
    std::vector<ColorRGBA32> buttons;
    // The loop above has already asserted that these IDs load, so the pointers are dereferenced
    // without another check.
    for (int fileID : {11006, 11003, 11002, 11005, 11004})
        buttons.push_back(Centre(*Builtin<Texture2D>(fileID)));
    // Starting j after i compares each pair once and no texture with itself: five images give ten
    // pairs.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(SameColor(buttons[i], buttons[j])) << i << " and " << j;
    const ColorRGBA32 textField = Corner(*Builtin<Texture2D>(11024));
    const ColorRGBA32 focused = Corner(*Builtin<Texture2D>(11025));
    EXPECT_GT(focused.r, textField.r) << "a focused field's edge is brighter";
}

TEST_F(DefaultSkinWriterTest, TheAuthorizationDialogsScriptAndImagesAreBuiltInAndItsScriptsListed)
{
    ASSERT_EQ(Build("level First\n"), std::vector<std::string>());
    MonoManager* manager = LoadScriptManager();
    ASSERT_NE(manager, nullptr);
    MonoScript* script = Builtin<MonoScript>(11999);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptFullClassName(), "VektuEngine.UserAuthorizationDialog");
    EXPECT_EQ(script->GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);
    // The lookup takes the class name without its namespace and must give the very object that was
    // loaded by file ID.
    EXPECT_EQ(manager->GetScriptManager().FindRuntimeScript("UserAuthorizationDialog"), script)
        << "the authorization manager adds it by class name";
    EXPECT_NE(manager->GetScriptManager().FindRuntimeScript("GUISkin"), nullptr)
        << "and the dialog makes its skin by class name";

    // icon, box, button, hover, pressed, window.
    std::vector<ColorRGBA32> centres;
    for (int fileID = 11101; fileID <= 11106; ++fileID)
    {
        Texture2D* texture = Builtin<Texture2D>(fileID);
        ASSERT_NE(texture, nullptr) << fileID;
        EXPECT_TRUE(texture->IsPowerOfTwo()) << texture->GetName();
        EXPECT_FALSE(SameColor(Centre(*texture), Corner(*texture))) << texture->GetName();
        centres.push_back(Centre(*texture));
    }
    // The index is the file ID less 11101, so 2, 3 and 4 are the images 11103, 11104 and 11105.
    EXPECT_FALSE(SameColor(centres[2], centres[3])) << "hover stands out of the button";
    EXPECT_FALSE(SameColor(centres[2], centres[4])) << "and so does pressed";
}

TEST_F(DefaultSkinWriterTest, TheSkinIsAScriptDataObjectWhoseStylesTakeTheTexturesAndTheFont)
{
    ASSERT_EQ(Build("level First\n"), std::vector<std::string>());
    LoadScriptManager();
    MonoBehaviour* skin = Builtin<MonoBehaviour>(kSkinFileID);
    ASSERT_NE(skin, nullptr);
    MonoScript* script = GetScriptComponentScript(*skin);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptFullClassName(), "VektuEngine.GUISkin");
    EXPECT_EQ(std::string(skin->GetName()), "GameSkin");
    MonoObject* instance = skin->GetInstance();
    ASSERT_NE(instance, nullptr);
    // The script's reference and the loaded font are compared by instance ID, which shows that the
    // skin points to the built-in font itself.
    EXPECT_EQ(InstanceIDOfScriptReference(ObjectField(instance, "m_Font")),
              Builtin<Font>(kBuiltinFontFileID)->GetInstanceID());

    MonoObject* button = ObjectField(instance, "m_Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(ObjectField(button, "m_Name"))),
              "button");
    // The file IDs do not follow the order of the states: normal is 11006, hover 11003, active
    // 11002 and on-normal 11005.
    EXPECT_EQ(Background(button, "m_Normal"), Builtin(11006)->GetInstanceID());
    EXPECT_EQ(Background(button, "m_Hover"), Builtin(11003)->GetInstanceID());
    EXPECT_EQ(Background(button, "m_Active"), Builtin(11002)->GetInstanceID());
    EXPECT_EQ(Background(button, "m_OnNormal"), Builtin(11005)->GetInstanceID());
    EXPECT_EQ(ValueField<int>(ObjectField(button, "m_Border"), "m_Left"), 4)
        << "the border matches the image's edge and bevel";
    EXPECT_EQ(ValueField<int>(ObjectField(button, "m_Padding"), "m_Top"), 3);
    EXPECT_EQ(ValueField<int>(button, "m_Alignment"), 4) << "centred";
    const ColorRGBAf text = ValueField<ColorRGBAf>(ObjectField(button, "m_Normal"), "m_TextColor");
    EXPECT_GT(text.r, 0.8F) << "light text on a dark button";
    EXPECT_EQ(ValueField<float>(ObjectField(instance, "m_HorizontalSlider"), "m_FixedHeight"),
              12.0F);
    EXPECT_NE(ValueField<uint8_t>(ObjectField(instance, "m_TextArea"), "m_WordWrap"), 0);
    EXPECT_EQ(Background(ObjectField(instance, "m_Label"), "m_Normal"), 0) << "labels are bare";
    MonoObject* settings = ObjectField(instance, "m_Settings");
    EXPECT_EQ(ValueField<float>(settings, "m_CursorFlashSpeed"), -1.0F) << "the default settings";
}

TEST_F(DefaultSkinWriterTest, ADeclaredSkinStartsFromTheDefaultLookUnderItsOwnFields)
{
    ASSERT_EQ(Build(R"(
asset GUISkin "Menu Skin"
    m_Button.m_Normal.m_TextColor = 1 0 0 1
    m_Box.m_Padding = 9 9 9 9
level First
)"),
              std::vector<std::string>());
    LoadScriptManager();
    MonoBehaviour* skin = nullptr;
    // The skin's file ID is not fixed, so the IDs 2 to 19 are tried until one loads as a
    // MonoBehaviour. If none does, skin stays null and the assertion below stops the test.
    for (int fileID = 2; fileID < 20 && skin == nullptr; ++fileID)
        skin = Load<MonoBehaviour>("sharedassets0.assets", fileID);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(std::string(skin->GetName()), "Menu Skin");
    EXPECT_EQ(GetScriptComponentScript(*skin), Builtin<MonoScript>(12001));
    MonoObject* instance = skin->GetInstance();
    ASSERT_NE(instance, nullptr);
    MonoObject* button = ObjectField(instance, "m_Button");
    EXPECT_EQ(ValueField<ColorRGBAf>(ObjectField(button, "m_Normal"), "m_TextColor"),
              ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
    // The declaration sets the text colour of this same state, so the background shows that an
    // override replaces one field and leaves its neighbours. The reference also crosses files,
    // from the shared assets to the built-in resources.
    EXPECT_EQ(Background(button, "m_Normal"), Builtin(11006)->GetInstanceID()) << "kept";
    EXPECT_EQ(ValueField<int>(ObjectField(ObjectField(instance, "m_Box"), "m_Padding"), "m_Right"),
              9);
}

TEST_F(DefaultSkinWriterTest, ADeclaredSkinsMistakesAreReportedWithTheirLines)
{
    ExpectRefused(
        R"(
asset GUISkin "Menu Skin"
    m_Buton.m_Normal.m_TextColor = 1 0 0 1
level First
)",
        {"test:3: MonoBehaviour has no stored field \"m_Buton.m_Normal.m_TextColor\""});
}
} // namespace
