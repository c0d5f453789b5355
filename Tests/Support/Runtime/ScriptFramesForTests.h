#pragma once

// The script part of a frame, after its time has been set, as the player loop runs it: the
// delayed calls of frame start, every fixed step due with its fixed updates and delayed calls,
// then the updates and late updates, each followed by the delayed calls (starts, coroutines and
// destruction among them).
void RunScriptUpdatesForTests();
