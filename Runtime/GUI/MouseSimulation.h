#pragma once

#include "Runtime/GUI/InputEvent.h"

// The device has no mouse: once per frame, after the touch intake closed its event frame, the
// touches become the input manager's mouse. Mouse button n (key 323 + n, n from 0 to 2) is held
// while more than n touches are live and released when the count falls to n or less; when the
// frame reports touches, the mouse position is their mean and the mouse delta its change since
// the last such mean. The state it keeps lives for the whole process. Main thread only.
void SimulateMouseInput();
// Queues the GUI's mouse events for the frame's changes of the mouse on the GUI manager: a move
// (a drag while mouse button 0 or 1 is held, button 1 when 1 is) when the mouse moved by more
// than 1e-6 squared, then a down or up for each change of buttons 0 and 1. Events carry the
// pointer in GUI pixels, y from the top.
void SimulateInputEvents();
// The current pointer into a fresh record: position with y from the top, pressure 1, the greatest
// tap count of the live touches (at least 1).
void CaptureEventMousePosition(InputEvent& event);
void GenerateAndSendInputDownUpEvent(InputEvent::MouseButton button, bool down);
