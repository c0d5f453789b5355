#pragma once

#include "Runtime/Mono/MonoIncludes.h"

namespace Vektu
{
class GameObject;
}

// Script methods called by name on the script components of game objects. A message goes to
// every script component (enabled or not) of an active game object whose script has an instance
// method of that name; its one optional value is matched to the method's parameter, and a method
// that returns an enumerator starts a coroutine on its receiver. An inactive game object, a
// missing method and a missing receiver are silent; an exception in one receiver is logged and
// the rest still receive the message. Each answers whether any receiver was found. Main thread
// only.
bool SendMonoMessage(Vektu::GameObject& gameObject, const char* name, MonoObject* value);
// The game object, then the game object of each ancestor up to the root.
bool SendMonoMessageUpwards(Vektu::GameObject& gameObject, const char* name, MonoObject* value);
// The game object, then depth first each child in child order; an inactive game object is
// skipped but its children are still visited.
bool BroadcastMonoMessage(Vektu::GameObject& gameObject, const char* name, MonoObject* value);
