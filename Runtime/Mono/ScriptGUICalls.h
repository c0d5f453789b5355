#pragma once

#include "Runtime/Mono/MonoIncludes.h"

struct InputEvent;

// The script host's side of the OnGUI frame: script events that carry a copy of a native event
// record, and the calls that open a frame. A missing frame method of the engine assembly is not
// called. Main thread only.

// A new VektuEngine.Event holding a copy of the record; null without the class.
MonoObject* CreateMonoInputEvent(const InputEvent& event);
// The record a script event holds right after its object header.
InputEvent& GetMonoInputEventRecord(MonoObject* event);
// GUIUtility.SetBeginGUIArguments with these values, then GUIUtility.BeginGUI.
void CallGuiUtilityBeginGUI(MonoObject* event, int skinMode, int instanceID, int useGUILayout,
                            MonoObject* idList);
// GUILayoutUtility.RemoveLayoutCache: drops the layout tree of a behaviour that is going away.
void CallGuiLayoutUtilityRemoveLayoutCache(int instanceID);
