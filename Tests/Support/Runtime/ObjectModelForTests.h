#pragma once

// The object model of a test process, brought up once the way engine start-up does it: every
// class registered (with whatever test classes the program registered during static
// initialisation), the message identifiers numbered, the default tags and layers, the manager
// slots, the per-class initialisers and the message tables; then the notification, render, time
// and delayed-call managers in their slots, as the main data file would give them (the time
// manager on the system clock).
void InitializeObjectModelForTests();

// The instance ID of a probe object made right after the start-up: the first run-time ID of the
// process.
int GetFirstRunTimeInstanceIDForTests();

// Unloads every object read from a stored file (those of positive instance ID), as a test that
// loaded files does before its persistent manager goes.
void UnloadStoredObjectsForTests();

// Enters ComponentWithoutCodeForTests for the object model's start-up: a component class known
// without a factory, as a class is whose code has not landed. For a static initialiser; true.
bool EnterComponentWithoutCodeForTests();
