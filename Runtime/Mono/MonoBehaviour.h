#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class MonoScript;
class Object;

// What the script host asks of script components (class 114). The script component lands with
// its own code; until then the class has no factory, no script component exists, and these
// calls have nothing to act on.

// Releases the managed instance of every script component, before assemblies are reloaded.
void ReleaseMonoInstancesOfAllScriptComponents();
// Cancels the delayed calls and releases the managed instance of every script component whose
// script is the asset, before the asset goes away.
void ReleaseScriptComponentsOfScript(MonoScript& script);
// The managed class of a script component's instance; null without an instance.
MonoClass* GetScriptComponentClass(Object& component);
// The script asset of a script component; null without one.
MonoScript* GetScriptComponentScript(Object& component);
// Gives a script component its script; without an instance it makes one of the script's class.
void SetScriptComponentScript(Object& component, MonoScript* script, MonoObject* instance);
// Set while the script component is being destroyed; a second destruction is refused.
bool IsScriptComponentBeingDestroyed(Object& component);
// Gives a script component a fresh managed instance of its script's class.
void RebuildScriptComponentInstance(Object& component);
// Prepares a script object without a game object for deletion (its disable and destroy calls)
// and answers whether it may be deleted now.
bool WillUnloadScriptableObject(Object& component);
