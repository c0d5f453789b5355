/*
 * Checks a matrix stack of fixed depth by pushing translations whose x is the push number, so the
 * x read after a pop tells which push it belongs to.
 */
#include "Runtime/Graphics/MatrixStack.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0.0F, 0.0F));
    return m;
}

TEST(MatrixStackTest, APopGivesBackTheMatrixOfTheMatchingPush)
{
    MatrixStack stack;
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(stack.GetMatrix().IsIdentity());
    for (int i = 1; i <= 3; ++i)
        stack.Push(Translation(static_cast<float>(i)).GetPtr());
    EXPECT_EQ(stack.GetDepth(), 4);
    // The first pop yields 3, the last matrix pushed, not 2: a pop brings back the argument of its
    // own push. After the third pop the bottom level therefore holds x = 1, and only Reset makes
    // it identity again.
    for (int i = 3; i >= 1; --i)
    {
        stack.Pop();
        EXPECT_EQ(stack.GetMatrix().GetPosition().x, static_cast<float>(i)) << i;
    }
    EXPECT_EQ(stack.GetDepth(), 1);
    stack.Reset();
    EXPECT_TRUE(stack.GetMatrix().IsIdentity());
}

TEST(MatrixStackTest, OverflowAndUnderflowAreReportedAndChangeNothing)
{
    MatrixStack stack;
    LogCapture log;
    stack.Pop();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Matrix stack empty");
    EXPECT_NE(log.Console().find("Runtime/Graphics/MatrixStack"), std::string::npos);
    EXPECT_EQ(stack.GetDepth(), 1);

    log.Clear();
    // A new stack already has depth 1, so 15 pushes fill it without a message.
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(static_cast<float>(i)).GetPtr());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(stack.GetDepth(), MatrixStack::kStackDepth);
    stack.Push(Translation(99.0F).GetPtr());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Matrix stack full depth reached");
    EXPECT_EQ(stack.GetDepth(), MatrixStack::kStackDepth);
    stack.Pop();
    EXPECT_EQ(stack.GetMatrix().GetPosition().x, 15.0F);
}
} // namespace
