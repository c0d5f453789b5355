/*
 * Tests how a native object holds its managed twin through a Mono GC handle. Setting a cached twin
 * takes a strong handle, SetupWeakHandle trades it for a weak one and drops the cached pointer,
 * and RevertWeakHandle goes back. The fixture starts the scripting runtime before it creates the
 * object and twin, and holds the twin by a handle of its own so that the tests can compare raw
 * pointers.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

namespace
{
class ScriptingTwinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeObjectModelForTests();
        ASSERT_TRUE(StartScriptingRuntimeForTests());
        object = static_cast<EditorExtension*>(
            Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread));
        twin = mono_object_new(mono_domain_get(), mono_get_object_class());
        // Keeps the twin alive whatever the object does with its own handle.
        ownHandle = mono_gchandle_new(twin, 1);
    }
    void TearDown() override
    {
        DestroySingleObject(object);
        mono_gchandle_free(ownHandle);
    }

    EditorExtension* object = nullptr;
    MonoObject* twin = nullptr;
    // A pinned handle: the twin can neither be collected nor moved, so the raw pointer above stays
    // valid for comparison.
    uint32_t ownHandle = 0;
};

TEST_F(ScriptingTwinTest, CachedTwinIsHeldByAStrongHandleUntilReleased)
{
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    object->SetCachedScriptingObject(twin);
    EXPECT_EQ(object->GetCachedScriptingObject(), twin);
    ASSERT_NE(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), twin);

    object->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    // Clearing with no twin held must be harmless, as there is no handle left to free.
    object->SetCachedScriptingObject(nullptr);
}

TEST_F(ScriptingTwinTest, WeakHandleKeepsTheTwinReachableAndRevertsToACachedTwin)
{
    object->SetCachedScriptingObject(twin);
    object->SetupWeakHandle();
    // Only the handle leads to the twin now, so callers cannot rely on the cached pointer in this
    // state.
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    ASSERT_NE(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), twin);

    // A second weak set-up replaces the weak handle.
    object->SetupWeakHandle();
    EXPECT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), twin);

    // Reverting can succeed because the fixture's handle has kept the weak handle's target alive.
    EXPECT_TRUE(object->RevertWeakHandle());
    EXPECT_EQ(object->GetCachedScriptingObject(), twin);
    EXPECT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), twin);
}

TEST_F(ScriptingTwinTest, RevertWithoutAHandleAnswersFalse)
{
    EXPECT_FALSE(object->RevertWeakHandle());
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    // With no twin cached there is nothing to refer to, so no handle is taken.
    object->SetupWeakHandle();
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
}

TEST_F(ScriptingTwinTest, ReplacingTheTwinTakesANewHandle)
{
    MonoObject* other = mono_object_new(mono_domain_get(), mono_get_object_class());
    // The fixture's handle covers only the first twin; this one needs its own while its raw
    // pointer is compared.
    const uint32_t otherHandle = mono_gchandle_new(other, 1);
    object->SetCachedScriptingObject(twin);
    object->SetCachedScriptingObject(other);
    EXPECT_EQ(object->GetCachedScriptingObject(), other);
    EXPECT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), other);
    mono_gchandle_free(otherHandle);
}
} // namespace
