#include "Runtime/Scripting/ScriptingObjects.h"

#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

// The direct read of an object's class answers as the runtime's accessor for objects of plain,
// sealed, array, boxed and exception classes.
TEST(ScriptingObjectClass, AnswersAsTheRuntimesAccessor)
{
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    MonoDomain* domain = mono_get_root_domain();
    int value = 7;
    MonoObject* objects[] = {
        mono_object_new(domain, mono_get_object_class()),
        reinterpret_cast<MonoObject*>(mono_string_new(domain, "text")),
        reinterpret_cast<MonoObject*>(mono_array_new(domain, mono_get_int32_class(), 3)),
        mono_value_box(domain, mono_get_int32_class(), &value),
        reinterpret_cast<MonoObject*>(mono_get_exception_argument_null("name")),
    };
    for (MonoObject* object : objects)
    {
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(mono_object_get_class(object), ScriptingObjectClass(object))
            << mono_class_get_name(mono_object_get_class(object));
    }
}
