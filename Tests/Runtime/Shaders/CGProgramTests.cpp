/*
 * Checks that CGProgram, which derives from TextAsset, adds nothing to the stored form: two
 * equally filled objects must give the same bytes and the same described fields, and the bytes of
 * one must read into the other.
 */
#include "Runtime/Shaders/CGProgram.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A program text asset is stored and read exactly as a text asset of the same fields.
TEST(CGProgramTest, StoredAndReadExactlyAsATextAsset)
{
    CGProgram* program = NewObject<CGProgram>();
    TextAsset* text = NewObject<TextAsset>();
    // Both objects are filled through their base classes, so they receive exactly the same calls.
    for (Object* object : {static_cast<Object*>(program), static_cast<Object*>(text)})
    {
        static_cast<NamedObject*>(object)->SetName("Blur");
        static_cast<TextAsset*>(object)->SetScript("GLSLPROGRAM void main() {} ENDGLSL");
    }
    EXPECT_EQ(ToVector(WriteObject(*program)), ToVector(WriteObject(*text)));
    EXPECT_EQ(FieldLines(DescribeObject(*program)), FieldLines(DescribeObject(*text)));
    EXPECT_EQ(program->GetScriptClassName(), "");

    CGProgram* read = NewObject<CGProgram>();
    const dynamic_array<unsigned char> bytes = WriteObject(*text);
    // The bytes come from the text asset, and the count shows that reading them as a program
    // leaves none over.
    EXPECT_EQ(ReadObject(*read, bytes), bytes.size());
    EXPECT_STREQ(read->GetName(), "Blur");
    EXPECT_EQ(read->GetScript(), text->GetScript());
    EXPECT_EQ(Object::ClassIDToRTTI(ClassID(CGProgram))->base->classID, ClassID(TextAsset));
    for (Object* object :
         {static_cast<Object*>(program), static_cast<Object*>(text), static_cast<Object*>(read)})
        DestroySingleObject(object);
}
} // namespace
