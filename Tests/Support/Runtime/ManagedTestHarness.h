#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>

// Runs the tests of a managed test assembly as GoogleTest cases, so that ctest lists managed and
// native tests together. RegisterManagedTests loads the assembly into the running script runtime,
// registers the program's test bindings (ManagedTestBindings.h) and registers one case per method
// marked [VektuTesting.Test], in declaration order: the suite is the class's full name, the test
// the method's name, located at the method's first source line. A case passes when the method
// returns and fails with the exception's type, message and stack trace when it throws. A marked
// method of the wrong shape is registered as a case that fails and says why.

// Call after InitGoogleTest and before RUN_ALL_TESTS. False, with the reason on standard error,
// when the assembly or the support assembly cannot be loaded.
bool RegisterManagedTests(const std::string& assemblyPath);

// The image of the assembly RegisterManagedTests loaded; null before.
MonoImage* GetManagedTestAssemblyImage();

// Runs one method the way its registered case does, reporting failures to the running test.
void RunManagedTestMethod(MonoMethod* method);
