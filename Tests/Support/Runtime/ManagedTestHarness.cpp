/*
 * Turns marked methods of a managed assembly into GoogleTest cases and runs them.
 * RegisterManagedTests opens the support and test assemblies, registers the probes' internal
 * calls, then walks the type table and the methods of each class; a marked method is described
 * once (class, shape problem, source position) and that description is copied into a case factory.
 * When GoogleTest runs the case, RunTest either reports the stored problem or invokes the method
 * and turns a managed exception into a failure at the method's own source line.
 * RunManagedTestMethod takes the same path without registering anything.
 */
#include "Tests/Support/Runtime/ManagedTestHarness.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
const char kSupportAssemblyFile[] = "VektuTesting.dll";

struct ManagedTestMethod
{
    MonoClass* klass;
    MonoMethod* method;
    // Why the method cannot run as a test; empty when it can.
    std::string problem;
    std::string file;
    int line;
};

bool IsStatic(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    return (mono_method_get_flags(method, &implementationFlags) & MONO_METHOD_ATTR_STATIC) != 0;
}

bool IsPublic(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    const uint32_t flags = mono_method_get_flags(method, &implementationFlags);
    // Accessibility is a number inside the masked bits, not a flag of its own, so it has to be
    // compared as a whole; a bit test for public would also match protected methods.
    return (flags & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC;
}

bool HasPublicParameterlessConstructor(MonoClass* klass)
{
    MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 0);
    return constructor != nullptr && IsPublic(constructor);
}

// Returns the first mismatch found. A static method passes before the class is looked at, since it
// needs no instance: its class may be abstract or lack a constructor.
std::string FindShapeProblem(MonoClass* klass, MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (!IsPublic(method))
        return "A test method must be public.";
    if (mono_signature_get_param_count(signature) != 0)
        return "A test method must take no parameters.";
    if (mono_type_get_type(mono_signature_get_return_type(signature)) != MONO_TYPE_VOID)
        return "A test method must return void.";
    if (IsStatic(method))
        return "";
    // C# compiles a static class as abstract and sealed, so this one flag covers both cases.
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
        return "An instance test method needs a class that is not abstract or static.";
    if (!HasPublicParameterlessConstructor(klass))
        return "An instance test method needs a public parameterless constructor.";
    return "";
}

// Leaves file and line untouched when the method has no debug data, so the caller must set
// fallbacks first.
void FindSourceLocation(MonoMethod* method, std::string* file, int* line)
{
    MonoDebugMethodInfo* info = mono_debug_lookup_method(method);
    MonoDebugSourceLocation* location =
        info != nullptr ? mono_debug_method_lookup_location(info, 0) : nullptr;
    if (location == nullptr)
        return;
    *file = location->source_file;
    *line = static_cast<int>(location->row);
    // The location owns the file name, which is why it is copied into the string before this
    // release.
    mono_debug_free_source_location(location);
}

// Through the virtual ToString: the runtime's mono_object_to_string aborts the process on an
// exception whose stack trace holds a method with parameters.
std::string DescribeException(MonoObject* exception)
{
    // Looked up on System.Object and resolved against the exception's class below, so an override
    // runs. An exception thrown by ToString is caught in describeException, and the class name
    // then serves as the message.
    MonoMethod* toString = mono_class_get_method_from_name(mono_get_object_class(), "ToString", 0);
    MonoObject* describeException = nullptr;
    MonoString* text = reinterpret_cast<MonoString*>(
        mono_runtime_invoke(mono_object_get_virtual_method(exception, toString), exception, nullptr,
                            &describeException));
    if (describeException == nullptr && text != nullptr)
        return MonoStringToCpp(text);
    return std::string(mono_class_get_name(mono_object_get_class(exception))) +
           " was thrown, and describing it threw again.";
}

std::string ClassFullName(MonoClass* klass)
{
    // The runtime hands over an allocated string; it is copied and then freed with mono_free.
    char* name = mono_type_get_name(mono_class_get_type(klass));
    std::string result = name;
    mono_free(name);
    return result;
}

ManagedTestMethod DescribeTestMethod(MonoMethod* method)
{
    MonoClass* klass = mono_method_get_class(method);
    // This source file and line are the fallback position; FindSourceLocation overwrites them when
    // the assembly has debug symbols.
    ManagedTestMethod test{klass, method, FindShapeProblem(klass, method), __FILE__, __LINE__};
    FindSourceLocation(method, &test.file, &test.line);
    return test;
}

void RunTest(const ManagedTestMethod& test)
{
    // Reports at the managed method's position, so a failure points to the C# test and not to this
    // harness.
    const auto fail = [&test](const std::string& text)
    { ADD_FAILURE_AT(test.file.c_str(), test.line) << text; };
    if (!test.problem.empty())
    {
        fail(test.problem);
        return;
    }
    MonoObject* instance = nullptr;
    MonoObject* exception = nullptr;
    if (!IsStatic(test.method))
    {
        // This only allocates the object; the constructor runs in the next call, which stores what
        // it throws in exception.
        instance = mono_object_new(mono_domain_get(), test.klass);
        mono_runtime_object_init_exception(instance, &exception);
        if (exception != nullptr)
        {
            fail("The test class's constructor threw:\n" + DescribeException(exception));
            return;
        }
    }
    // For a static method instance is still null, as the runtime expects. The null argument list
    // is valid because FindShapeProblem turned away methods with parameters.
    mono_runtime_invoke(test.method, instance, nullptr, &exception);
    if (exception != nullptr)
        fail(DescribeException(exception));
}

class ManagedTestCase : public testing::Test
{
public:
    explicit ManagedTestCase(const ManagedTestMethod& test)
        : m_Test(test)
    {
    }
    void TestBody() override { RunTest(m_Test); }

private:
    ManagedTestMethod m_Test;
};

MonoImage* gTestAssemblyImage = nullptr;

void RegisterTestCase(const std::string& suite, MonoMethod* method)
{
    const ManagedTestMethod test = DescribeTestMethod(method);
    // GoogleTest calls the factory during the run, when the local description is gone, so the
    // lambda holds a copy. It returns the same fixture type for each case, as GoogleTest demands
    // within a suite.
    testing::RegisterTest(suite.c_str(), mono_method_get_name(method), nullptr, nullptr,
                          test.file.c_str(), test.line,
                          [test]() -> ManagedTestCase* { return new ManagedTestCase(test); });
}

void RegisterClassTests(MonoClass* klass, MonoClass* testAttribute)
{
    const std::string suite = ClassFullName(klass);
    // The runtime keeps its place in this pointer, which must start as null. It lists the methods
    // the class itself declares, so an inherited test belongs to its base class's suite.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        if (ScriptingMethodHasAttribute(method, testAttribute))
            RegisterTestCase(suite, method);
}

MonoImage* OpenAssemblyImage(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
    if (assembly == nullptr)
    {
        fprintf(stderr, "Cannot load the managed test assembly %s\n", path.c_str());
        return nullptr;
    }
    return mono_assembly_get_image(assembly);
}
} // namespace

bool RegisterManagedTests(const std::string& assemblyPath)
{
    MonoImage* support = OpenAssemblyImage(GetTestAssemblyFolder() + "/" + kSupportAssemblyFile);
    // Opened before the support image is checked, so that when both fail each prints its own
    // message.
    MonoImage* image = OpenAssemblyImage(assemblyPath);
    if (support == nullptr || image == nullptr)
        return false;
    MonoClass* testAttribute = mono_class_from_name(support, "VektuTesting", "TestAttribute");
    if (testAttribute == nullptr)
    {
        fprintf(stderr, "The support assembly lacks VektuTesting.TestAttribute\n");
        return false;
    }

    gTestAssemblyImage = image;
    for (const BindingUnit* unit : GetManagedTestBindingUnits())
        RegisterBindingUnit(*unit);

    // Row 1 of the type table is the module's own pseudo-class.
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // A type token is the table number in the top byte and a one-based row below it: row 2 gives
    // 0x02000002, and the last row equals the count, hence the inclusive bound.
    for (int row = 2; row <= typeCount; ++row)
        if (MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | row))
            RegisterClassTests(klass, testAttribute);
    return true;
}

MonoImage* GetManagedTestAssemblyImage()
{
    return gTestAssemblyImage;
}

void RunManagedTestMethod(MonoMethod* method)
{
    RunTest(DescribeTestMethod(method));
}
