#pragma once

class MonoBehaviour;
class Object;

// Invoke and InvokeRepeating: a parameterless method of a script component called by name after
// a delay, once or at a rate, after each fixed step and after Update and LateUpdate. Each pending
// invocation is one delayed call on the behaviour that owns a copy of the name; it runs whether
// or not the behaviour is enabled or active, and goes with the behaviour. A repeating invocation
// whose rate is shorter than a frame catches up the missed runs in one pass. Main thread only.

// Raises the engine exception in the calling script for a rate that is neither 0 nor above
// 0.00001 (and schedules nothing); any other non-zero rate repeats.
void InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float rate);
bool IsInvoking(MonoBehaviour& behaviour);
// Compared byte for byte, case-sensitive.
bool IsInvoking(MonoBehaviour& behaviour, const char* name);
// Pending invocations only; coroutines are not touched.
void CancelInvoke(MonoBehaviour& behaviour);
void CancelInvoke(MonoBehaviour& behaviour, const char* name);

// The delayed call and its clean-up, which frees the name copy.
void ForwardInvokeDelayed(Object* behaviour, void* name);
void ForwardInvokeDelayedCleanup(void* name);
