#pragma once

// Enters every class of the class table with the registry before any object exists: sets the
// maximum class ID (221), then calls each class's RegisterClass_<Name>. The classes themselves
// are registered, in ascending class ID, by Object::InitializeAllClasses.
void RegisterAllClasses();
