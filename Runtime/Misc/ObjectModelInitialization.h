#pragma once

// The object model's start-up, in the two halves the engine's start-up runs apart (the first
// before the graphics device exists, the second after). Programs without a player (tools,
// benchmarks, tests) run both, one after the other. Main thread only, once per process.

// The class registry with every class, the message identifiers, the manager slots' classes and
// the default tags and layers.
void InitializeObjectModelClasses();
// Every class's initialiser and the message handler tables.
void InitializeObjectModelHandlers();
