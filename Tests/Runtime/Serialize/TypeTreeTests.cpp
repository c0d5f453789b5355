/*
 * Pins down the type trees made by describing a value: the names, sizes, offsets, indices, flags
 * and parent links of their nodes, and how such trees are copied, assigned and searched by path.
 * Small records list their fields in a Transfer template and name themselves through
 * GetTypeString; DescribeValue turns a record into a tree, which the tests walk with Child and
 * ChildNames. The table-driven tests keep a callable per row and build the tree while that row is
 * checked. Two last groups cover reading a string from a byte range and splitting a dotted field
 * path.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/GradientNEW.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/VektuGUID.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Field name first, type name second, in child order, as ChildNames returns them.
typedef std::vector<std::pair<std::string, std::string>> Names;

// The bool sits between two four-byte fields, so the stored size and the layout in memory differ,
// and the test can tell one from the other.
struct IntBoolFloat
{
    int number = 0;
    bool flag = false;
    float value = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        // Align adds no node. It marks the field transferred just before it, flag, with
        // kMetaAlignAfter and the enclosing record with kMetaChildAligns.
        transfer.Align();
        transfer.Transfer(value, "value");
    }
    static const char* GetTypeString() { return "IntBoolFloat"; }
};

TEST(TypeTree, FieldsAreNumberedSizedAndMarkedForAlignment)
{
    IntBoolFloat record;
    const TypeTree tree = DescribeValue(record);
    EXPECT_EQ(tree.m_FieldName, "Base");
    EXPECT_EQ(tree.m_TypeName, "IntBoolFloat");
    // 4 + 1 + 4: the padding that alignment causes is not counted in the size.
    EXPECT_EQ(tree.m_ByteSize, 9);
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_EQ(tree.m_MetaFlags, kMetaChildAligns);
    EXPECT_EQ(ChildNames(tree), (Names{{"number", "int"}, {"flag", "bool"}, {"value", "float"}}));
    // Offsets are those of the members in memory, where the float starts at 8 after the padded
    // bool, although the sizes before it add up to 5.
    const int32_t offsets[] = {0, 4, 8};
    const int32_t sizes[] = {4, 1, 4};
    const TransferMetaFlags flags[] = {0, kMetaAlignAfter, 0};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const TypeTree& child = Child(tree, i);
        // The root has index 0, so the three leaves are numbered 1 to 3.
        EXPECT_EQ(child.m_Index, static_cast<int32_t>(i + 1));
        EXPECT_EQ(child.m_ByteOffset, offsets[i]);
        EXPECT_EQ(child.m_ByteSize, sizes[i]);
        EXPECT_EQ(child.m_MetaFlags, flags[i]);
        // The link must lead to the tree held here, whatever object DescribeValue filled on the
        // way.
        EXPECT_EQ(child.m_Parent, &tree);
    }
}

TEST(TypeTree, StringIsAnAlignedArrayOfChars)
{
    Field<std::string> record;
    const TypeTree tree = DescribeValue(record);
    // A size of -1 stands for a length that varies with the value, and it carries upwards: the
    // array, the string and the record holding it all have it.
    EXPECT_EQ(tree.m_ByteSize, -1);
    const TypeTree& text = Child(tree, 0);
    EXPECT_EQ(text.m_TypeName, "string");
    EXPECT_EQ(text.m_ByteSize, -1);
    // The alignment itself is marked on the array below; the string node records just that
    // something inside it aligns.
    EXPECT_EQ(text.m_MetaFlags, kMetaChildAligns);
    EXPECT_EQ(ChildNames(text), (Names{{"Array", "Array"}}));
    const TypeTree& array = Child(text, 0);
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(array.m_ByteSize, -1);
    EXPECT_EQ(array.m_MetaFlags, kMetaHidden | kMetaAlignAfter);
    EXPECT_EQ(ChildNames(array), (Names{{"size", "SInt32"}, {"data", "char"}}));
    EXPECT_EQ(Child(array, 0).m_ByteSize, 4);
    EXPECT_EQ(Child(array, 1).m_ByteSize, 1);
    // The element has the array's hidden flag but not its alignment flag, because the padding
    // follows the block as a whole and not each character.
    EXPECT_EQ(Child(array, 1).m_MetaFlags, kMetaHidden);
    EXPECT_EQ(Child(array, 1).m_ByteOffset, -1) << "elements are described from a temporary";
    // Indices run depth first: record 0, string 1, Array 2, size 3, data 4.
    EXPECT_EQ(Child(array, 1).m_Index, 4);
}

// One field passes a flag of its own and the other passes none, which separates what a field adds
// from what it inherits.
struct Inner
{
    int hidden = 0;
    int plain = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hidden, "hidden", kMetaHidden);
        transfer.Transfer(plain, "plain");
    }
    static const char* GetTypeString() { return "Inner"; }
};

// The field after the nested record shows whether the flag given to inner leaks to a sibling.
struct Outer
{
    Inner inner;
    int after = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(inner, "inner", kMetaStrongReference);
        transfer.Transfer(after, "after");
    }
    static const char* GetTypeString() { return "Outer"; }
};

TEST(TypeTree, ChildrenInheritTheirParentsFlags)
{
    Outer record;
    const TypeTree tree = DescribeValue(record);
    const TypeTree& inner = Child(tree, 0);
    EXPECT_EQ(inner.m_MetaFlags, kMetaStrongReference);
    // Inherited and own flags are combined, so the strong reference flag stays beside the hidden
    // one.
    EXPECT_EQ(Child(inner, 0).m_MetaFlags, kMetaStrongReference | kMetaHidden);
    EXPECT_EQ(Child(inner, 1).m_MetaFlags, kMetaStrongReference);
    // Inheritance goes down the tree and not sideways: the sibling that follows starts again
    // without flags.
    EXPECT_EQ(Child(tree, 1).m_MetaFlags, kNoTransferFlags);
    EXPECT_EQ(Child(inner, 1).m_ByteOffset, 4);
    // inner fills bytes 0 to 7 with its two ints, so the next member starts at 8.
    EXPECT_EQ(Child(tree, 1).m_ByteOffset, 8);
}

struct TypeCase
{
    const char* name;
    // Run inside the loop under the row's trace, so that a failure while describing is reported
    // with the row's name.
    std::function<TypeTree()> describe;
    const char* typeName;
    Names children;
    int32_t byteSize;
    int32_t version;
};

// Returns a callable that describes a value-initialized T. The value is gone when the call
// returns, so the names, sizes and flags of the tree may be read, but an address kept in it must
// not be followed.
template <class T>
std::function<TypeTree()> Describe()
{
    return []
    {
        T value{};
        return DescribeValue(value);
    };
}

Names Floats(std::initializer_list<const char*> names)
{
    Names result;
    for (const char* name : names)
        result.emplace_back(name, "float");
    return result;
}

Names MatrixNames()
{
    Names result;
    // The column runs fastest: e00, e01, e02, e03, e10 and so on to e33, sixteen floats or 64
    // bytes.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.emplace_back("e" + std::to_string(row) + std::to_string(column), "float");
    return result;
}

TEST(TypeTree, MathValueTypes)
{
    // The type name in the tree need not be the C++ name: both colour classes are called
    // ColorRGBA, and the version, 1 against 2, and the children tell them apart. A size is the sum
    // over the children, as in AABB with two vectors of 12 bytes making 24.
    const TypeCase cases[] = {
        {"Vector2f", Describe<Vector2f>(), "Vector2f", Floats({"x", "y"}), 8, 1},
        {"Vector3f", Describe<Vector3f>(), "Vector3f", Floats({"x", "y", "z"}), 12, 1},
        {"Vector4f", Describe<Vector4f>(), "Vector4f", Floats({"x", "y", "z", "w"}), 16, 1},
        {"Quaternionf", Describe<Quaternionf>(), "Quaternionf", Floats({"x", "y", "z", "w"}), 16,
         1},
        {"Rectf", Describe<Rectf>(), "Rectf", Floats({"x", "y", "width", "height"}), 16, 2},
        {"Matrix4x4f", Describe<Matrix4x4f>(), "Matrix4x4f", MatrixNames(), 64, 1},
        {"AABB",
         Describe<AABB>(),
         "AABB",
         {{"m_Center", "Vector3f"}, {"m_Extent", "Vector3f"}},
         24,
         1},
        {"ColorRGBAf", Describe<ColorRGBAf>(), "ColorRGBA", Floats({"r", "g", "b", "a"}), 16, 1},
        {"ColorRGBA32", Describe<ColorRGBA32>(), "ColorRGBA", {{"rgba", "UInt32"}}, 4, 2},
        {"BitField", Describe<BitField>(), "BitField", {{"m_Bits", "UInt32"}}, 4, 1},
        {"GUID",
         Describe<VektuGUID>(),
         "GUID",
         {{"data[0]", "UInt32"},
          {"data[1]", "UInt32"},
          {"data[2]", "UInt32"},
          {"data[3]", "UInt32"}},
         16,
         1},
    };
    for (const TypeCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const TypeTree tree = row.describe();
        EXPECT_EQ(tree.m_TypeName, row.typeName);
        EXPECT_EQ(ChildNames(tree), row.children);
        EXPECT_EQ(tree.m_ByteSize, row.byteSize);
        EXPECT_EQ(tree.m_Version, row.version);
    }
}

TEST(TypeTree, LayerMaskBitsAreHiddenBitMasks)
{
    BitField mask;
    // The described tree is a temporary that lives until the end of this statement, so the flags
    // are read in place and no reference to the child is kept.
    EXPECT_EQ(Child(DescribeValue(mask), 0).m_MetaFlags, kMetaHidden | kMetaBitMask);
}

TEST(TypeTree, GradientAlignsAfterItsKeyCounts)
{
    // The gradient names no type of its own; its owner names it.
    GradientNEW gradient;
    TypeTree tree;
    // The transfer is driven by hand because the type name has to be passed in with the field
    // name.
    ProxyTransfer transfer(tree, 0, &gradient, sizeof(gradient));
    transfer.TransferWithTypeString(gradient, "maxGradient", "Gradient");
    ASSERT_EQ(tree.m_Children.size(), 26u);
    // The numbers fit eight colours of 4 bytes, sixteen times of 2 bytes and two counts of 1 byte:
    // 32 + 32 + 2 = 66 bytes in 26 children.
    EXPECT_EQ(tree.m_ByteSize, 66);
    EXPECT_EQ(Child(tree, 0).m_TypeName, "ColorRGBA");
    EXPECT_EQ(Child(tree, 8).m_FieldName, "ctime0");
    EXPECT_EQ(Child(tree, 8).m_TypeName, "UInt16");
    EXPECT_EQ(Child(tree, 25).m_FieldName, "m_NumAlphaKeys");
    EXPECT_EQ(Child(tree, 25).m_TypeName, "UInt8");
    // Aligning once after the last count marks that count, and the gradient node gets the flag for
    // a child that aligns.
    EXPECT_EQ(Child(tree, 25).m_MetaFlags, kMetaAlignAfter);
    EXPECT_EQ(tree.m_MetaFlags, kMetaChildAligns);
}

// The container node's type name, the "data" element below its "Array" as (type name,
// children), and the flags alignment leaves on the "Array" and the container (a string inside
// an element marks every node above it).
struct ContainerCase
{
    const char* name;
    std::function<TypeTree()> describe;
    const char* containerType;
    const char* elementType;
    // Empty where the element is a plain value without fields.
    Names elementChildren;
    TransferMetaFlags arrayFlags;
    TransferMetaFlags containerFlags;
};

TEST(TypeTree, ContainersHoldAnArrayWithSizeAndOneElement)
{
    // Several C++ containers share one stored form: dynamic_array is described as a vector, and
    // multimap and vector_map as a map of pairs. Alignment depends on the container too: the byte
    // dynamic_array aligns after its array, while the vector of char does not. In the map row the
    // flags come from the string inside the pair.
    const ContainerCase cases[] = {
        {"vector", Describe<Field<std::vector<int>>>(), "vector", "int", {}, 0, 0},
        {"dynamic_array of bytes",
         Describe<Field<dynamic_array<unsigned char>>>(),
         "vector",
         "UInt8",
         {},
         kMetaAlignAfter,
         kMetaChildAligns},
        {"vector of char", Describe<Field<std::vector<char>>>(), "vector", "char", {}, 0, 0},
        {"map",
         Describe<Field<std::map<int, std::string>>>(),
         "map",
         "pair",
         {{"first", "int"}, {"second", "string"}},
         kMetaChildAligns,
         kMetaChildAligns},
        {"multimap",
         Describe<Field<std::multimap<float, int>>>(),
         "map",
         "pair",
         {{"first", "float"}, {"second", "int"}},
         0,
         0},
        {"vector_map",
         Describe<Field<vector_map<int, Vector3f>>>(),
         "map",
         "pair",
         {{"first", "int"}, {"second", "Vector3f"}},
         0,
         0},
        {"set", Describe<Field<std::set<uint16_t>>>(), "set", "UInt16", {}, 0, 0},
        {"vector of vectors",
         Describe<Field<std::vector<std::vector<float>>>>(),
         "vector",
         "vector",
         {{"Array", "Array"}},
         0,
         0},
    };
    for (const ContainerCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const TypeTree tree = row.describe();
        const TypeTree& container = Child(tree, 0);
        EXPECT_EQ(container.m_TypeName, row.containerType);
        EXPECT_EQ(container.m_ByteSize, -1);
        // Fatal on a mismatch, because the lines below reach into the array and its two children.
        ASSERT_EQ(ChildNames(container), (Names{{"Array", "Array"}}));
        const TypeTree& array = Child(container, 0);
        EXPECT_EQ(array.m_IsArray, 1);
        EXPECT_EQ(array.m_MetaFlags, row.arrayFlags);
        EXPECT_EQ(container.m_MetaFlags, row.containerFlags);
        ASSERT_EQ(array.m_Children.size(), 2u);
        EXPECT_EQ(Child(array, 0).m_TypeName, "SInt32");
        const TypeTree& element = Child(array, 1);
        EXPECT_EQ(element.m_FieldName, "data");
        EXPECT_EQ(element.m_TypeName, row.elementType);
        EXPECT_EQ(ChildNames(element), row.elementChildren);
        // Elements are described from a temporary and not from the container's memory, so they
        // have no offset within the record, whatever their type.
        EXPECT_EQ(element.m_ByteOffset, -1);
    }
}

struct TypelessRecord
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned size = 0;
        // The block is announced first, with its size, and its bytes follow in a second call.
        // Describing needs no bytes, so a size of zero and a null pointer are enough here.
        transfer.TransferTypeless(&size, "image data", kMetaHidden);
        transfer.TransferTypelessData(size, nullptr);
    }
    static const char* GetTypeString() { return "TypelessRecord"; }
};

TEST(TypeTree, TypelessBlockIsAnAlignedArrayOfBytes)
{
    TypelessRecord record;
    const TypeTree tree = DescribeValue(record);
    ASSERT_EQ(ChildNames(tree), (Names{{"image data", "TypelessData"}}));
    const TypeTree& block = Child(tree, 0);
    EXPECT_EQ(block.m_IsArray, 1);
    // The hidden flag passed to TransferTypeless does not show on the block; it lands on the byte
    // element checked below.
    EXPECT_EQ(block.m_MetaFlags, kMetaAlignAfter);
    EXPECT_EQ(ChildNames(block), (Names{{"size", "SInt32"}, {"data", "UInt8"}}));
    EXPECT_EQ(Child(block, 1).m_MetaFlags, kMetaHidden);
    EXPECT_EQ(tree.m_MetaFlags, kMetaChildAligns);
}

// Checks the links below the node and leaves the node's own parent alone, so it works for a root
// and for a tree attached to a parent alike.
void ExpectParentLinksInside(const TypeTree& node)
{
    for (const TypeTree& child : node.m_Children)
    {
        EXPECT_EQ(child.m_Parent, &node) << child.m_FieldName;
        ExpectParentLinksInside(child);
    }
}

TEST(TypeTree, CopyIsWholeAfterTheSourceIsGone)
{
    // Held on the heap so that it can be destroyed before the copy is looked at; a link still
    // leading into the source would differ from the address of the copied node.
    auto source = std::make_unique<TypeTree>();
    Field<std::map<int, std::string>> record;
    *source = DescribeValue(record);
    const TypeTree copy(*source);
    source.reset();
    ExpectParentLinksInside(copy);
    // Down from the record: the map, its Array, and then the second child, which is the element
    // after size.
    EXPECT_EQ(Child(Child(Child(copy, 0), 0), 1).m_TypeName, "pair");
}

// Assigning a tree replaces the description, that is type name, size, flags and children, but not
// where the target hangs: its parent, byte offset and direct address stay.
TEST(TypeTree, AssignmentKeepsTheTargetsPlace)
{
    IntBoolFloat record;
    const TypeTree described = DescribeValue(record);
    TypeTree parent;
    TypeTree& target = parent.AddChild();
    // Different from the described root's offset of 0, so that a copied offset would be noticed.
    target.m_ByteOffset = 12;
    int somewhere = 0;
    target.m_DirectAddress = &somewhere;
    target = described;
    EXPECT_EQ(target.m_Parent, &parent);
    EXPECT_EQ(target.m_ByteOffset, 12);
    EXPECT_EQ(target.m_DirectAddress, &somewhere);
    EXPECT_EQ(target.m_TypeName, "IntBoolFloat");
    EXPECT_EQ(target.m_ByteSize, 9);
    EXPECT_EQ(target.m_MetaFlags, kMetaChildAligns);
    EXPECT_EQ(target.m_Children.size(), 3u);
    ExpectParentLinksInside(target);
}

TEST(TypeTree, ReadStringStopsAtNulOrTheEndAndNeverPassesTheEnd)
{
    struct StringCase
    {
        const char* name;
        std::string bytes;
        std::string expected;
        // Bytes consumed, the terminator included.
        size_t cursorAfter;
    };
    // Texts with a zero byte inside are built with an explicit length, since a plain literal would
    // be cut at that byte. In the first row a, b and the terminator are consumed, which leaves the
    // cursor at 3, in front of c.
    const StringCase cases[] = {
        {"terminated", std::string("ab\0c", 4), "ab", 3},
        {"unterminated", "abc", "abc", 3},
        {"empty at the end", "", "", 0},
        {"terminator first", std::string("\0x", 2), "", 1},
    };
    for (const StringCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const unsigned char* begin = reinterpret_cast<const unsigned char*>(row.bytes.data());
        const unsigned char* cursor = begin;
        // Starts filled, so the rows expecting an empty string prove that the old text is replaced
        // and not appended to or left.
        std::string out = "old";
        // Reaching the end without a terminator counts as success too.
        EXPECT_TRUE(ReadString(out, cursor, begin + row.bytes.size()));
        EXPECT_EQ(out, row.expected);
        EXPECT_EQ(static_cast<size_t>(cursor - begin), row.cursorAfter);
    }
}

// The stored fields of a transform's pose.
struct Pose
{
    Vector3f m_LocalPosition;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The rotation is transferred before the position although it is declared after it, so the
        // order of children differs from the order of offsets: position 0, rotation 12, scale 28.
        transfer.Transfer(m_LocalRotation, "m_LocalRotation");
        transfer.Transfer(m_LocalPosition, "m_LocalPosition");
        transfer.Transfer(m_LocalScale, "m_LocalScale");
    }
    static const char* GetTypeString() { return "Pose"; }
};

TEST(TransferUtility, FindAttributeFollowsDottedFieldNames)
{
    Pose pose;
    const TypeTree tree = DescribeValue(pose);
    struct PathCase
    {
        const char* path;
        const char* field;
        int32_t byteOffset;
    };
    // Offsets are counted from the start of the pose: w is the fourth float of the rotation, so 12
    // + 12 = 24. A name must match in full, a trailing dot asks for a child with an empty name,
    // and the root's own name Base is not part of a path.
    const PathCase cases[] = {
        {"m_LocalPosition", "m_LocalPosition", 0},
        {"m_LocalPosition.y", "y", 4},
        {"m_LocalRotation.w", "w", 24},
        {"m_LocalPosition.w", nullptr, 0},
        {"m_LocalPositio", nullptr, 0},
        {"m_LocalPosition.", nullptr, 0},
        {"Base", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const PathCase& row : cases)
    {
        SCOPED_TRACE(row.path);
        const TypeTree* found = FindAttributeInTypeTreeNoArrays(tree, row.path);
        // A null field marks a path that must not be found.
        if (row.field == nullptr)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_FieldName, row.field);
        EXPECT_EQ(found->m_ByteOffset, row.byteOffset);
        // The tree was described from the pose that is still alive here, so the address it stores
        // can be compared with the member's real one.
        EXPECT_EQ(static_cast<char*>(found->m_DirectAddress),
                  reinterpret_cast<char*>(&pose) + row.byteOffset);
    }
}

TEST(TransferUtility, SeparatorIsTheLengthOfTheFirstName)
{
    EXPECT_EQ(FindTypeTreeSeperator("ab.cd"), 2);
    // Without a dot the whole length is returned, so the result serves as the length of the first
    // name in both cases.
    EXPECT_EQ(FindTypeTreeSeperator("abc"), 3);
    EXPECT_EQ(FindTypeTreeSeperator(".a"), 0);
    EXPECT_EQ(FindTypeTreeSeperator(""), 0);
}
} // namespace
