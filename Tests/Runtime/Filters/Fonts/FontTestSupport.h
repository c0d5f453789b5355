#pragma once

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <vector>

// Objects made from code for one test, destroyed (last first) when it ends.
class TestObjects
{
public:
    TestObjects() = default;
    TestObjects(const TestObjects&) = delete;
    TestObjects& operator=(const TestObjects&) = delete;
    ~TestObjects() { DestroyAll(); }

    template <class T>
    T& Make()
    {
        T* object = CreateObjectFromCode<T>();
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }

    void DestroyAll()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        m_Objects.clear();
    }

private:
    std::vector<int> m_Objects;
};

// A glyph of a table font.
inline Font::CharacterInfo MakeGlyph(int index, const Rectf& vert, float width,
                                     const Rectf& uv = Rectf(0.0F, 0.0F, 0.125F, 0.125F))
{
    Font::CharacterInfo info;
    info.index = index;
    info.vert = vert;
    info.uv = uv;
    info.width = width;
    return info;
}

// A table font of the given glyphs (each entry's index its glyph number).
inline Font& MakeTableFont(TestObjects& objects, const std::vector<Font::CharacterInfo>& glyphs,
                           float lineSpacing = 10.0F)
{
    Font& font = objects.Make<Font>();
    font.SetGrid(false, 16, 16);
    font.SetLineSpacing(lineSpacing);
    font.GetCharacterInfos() = glyphs;
    font.CacheRects();
    return font;
}

// Fonts and other objects made for one test and destroyed after it.
class FontTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override { m_Objects.DestroyAll(); }

    template <class T>
    T& Make()
    {
        return m_Objects.Make<T>();
    }
    Font& MakeTableFont(const std::vector<Font::CharacterInfo>& glyphs, float lineSpacing = 10.0F)
    {
        return ::MakeTableFont(m_Objects, glyphs, lineSpacing);
    }
    static Font::CharacterInfo Glyph(int index, const Rectf& vert, float width,
                                     const Rectf& uv = Rectf(0.0F, 0.0F, 0.125F, 0.125F))
    {
        return MakeGlyph(index, vert, width, uv);
    }

private:
    TestObjects m_Objects;
};
