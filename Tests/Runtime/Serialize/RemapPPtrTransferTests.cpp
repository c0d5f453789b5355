/*
 * Runs RemapPPtrTransfer on plain values, with no live object behind them. One test walks a record
 * without references and counts the calls that reach the ID functor; the other works the stack of
 * meta flags by hand.
 */
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Answers every ID unchanged, so the call count is its only effect.
class CountingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        ++calls;
        return oldInstanceID;
    }
    int calls = 0;
};

// Two of the fields carry flags, so the walk has something to push and must take it off again.
struct NoReferences
{
    int number = 1;
    std::string text = "abc";
    std::vector<Vector3f> points{Vector3f(1, 2, 3)};
    std::map<int, std::vector<float>> table{{1, {2.0F}}};
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number", kMetaHidden);
        transfer.Transfer(text, "text");
        transfer.Transfer(points, "points", kMetaStrongReference);
        transfer.Transfer(table, "table");
        transfer.Align();
    }
};

TEST(RemapPPtrTransfer, ObjectWithoutReferencesMakesNoCallsAndLeavesTheStackEmpty)
{
    CountingFunctor functor;
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    NoReferences record;
    transfer.Transfer(record, "Base");
    EXPECT_EQ(functor.calls, 0);
    // Flags left over from a field would show here and would leak into whatever is transferred
    // next.
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kNoTransferFlags);
}

TEST(RemapPPtrTransfer, PushedFlagsCombineAndPopBackToTheBottomEntry)
{
    RemapPPtrTransfer transfer(kTransferCloning, false);
    EXPECT_EQ(transfer.GetFlags(), kTransferCloning);
    EXPECT_FALSE(transfer.IsReadingPPtr());
    transfer.PushMetaFlag(kMetaHidden);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kMetaHidden);
    transfer.PushMetaFlag(kMetaStrongReference);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kMetaHidden | kMetaStrongReference);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kMetaHidden);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kNoTransferFlags);
    // One pop more than there were pushes: the bottom entry stays, and the push after it works as
    // usual.
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kNoTransferFlags);
    transfer.PushMetaFlag(kMetaReadOnly);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), kMetaReadOnly);
}
} // namespace
