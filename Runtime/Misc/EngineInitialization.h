#pragma once

// The three calls that bracket the engine's life inside the player: the part of start-up that
// needs no graphics device, the part that does, and the clean-up at shut-down, which first
// deletes every object in an order that lets each destruction still find what it depends on.
// Main thread only.

// The main thread's temporary allocator, the class registry, the message identifiers, the
// manager slots' classes, the default tags and layers, and the screen, GUI and render texture
// services. True.
bool InitializeEngineNoGraphics();
// Once per process (later calls only answer true): the job scheduler, the shader language, every
// class's initialiser, the message handler tables, the built-in resources and the default
// shader. The argument is not used.
bool InitializeEngineGraphics(bool);
// Deletes every object, then frees what the two initialisations made. Afterwards every manager
// slot is empty.
void CleanupEngine();
// Scene game objects first through the high-level destruction (those marked not-saved after the
// others), then every other object directly, the managers last.
void CleanupAllObjects(bool);
