#pragma once

// The device has no mouse: once per frame, after the touch intake closed its event frame, the
// touches become the input manager's mouse. Mouse button n (key 323 + n, n from 0 to 2) is held
// while more than n touches are live and released when the count falls to n or less; when the
// frame reports touches, the mouse position is their mean and the mouse delta its change since
// the last such mean. The state it keeps lives for the whole process. Main thread only.
void SimulateMouseInput();
// Queues the GUI's mouse events for the frame's changes of the mouse. Seam: the GUI's event
// queue lands with the GUI manager, and until then no event is made.
void SimulateInputEvents();
