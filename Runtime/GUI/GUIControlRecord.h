#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <string>
#include <vector>

class GUIStyle;
struct GUIStyleState;
struct UTF16String;

// One control of a repaint as its style drew it: the text as given, the rectangle in absolute
// GUI coordinates and the texture clip rectangle it was drawn under.
struct RecordedGUIControl
{
    GUIStyle* style;
    const GUIStyleState* state;
    std::vector<uint16_t> text;
    Rectf rect;
    Rectf clip;
};

// What each repaint drew: every control's text and its rectangle in absolute GUI coordinates
// (screen pixels from the top left), in drawing order, so a headless run can find a control by
// what it shows. Off until enabled; a repaint's record replaces the one before when it ends.
// Main thread only.
void SetGUIControlRecordEnabled(bool enabled);
void BeginGUIControlRecord();
void EndGUIControlRecord();
// A control drawn at the local rectangle of the current clip area in the style's state.
void RecordGUIControl(const UTF16String& text, const Rectf& localRect, GUIStyle& style,
                      const GUIStyleState& state);
// The centre of the visible part of the last control of the latest repaint whose text, trimmed,
// is the text; with after, of the control drawn right after it.
bool FindGUIControl(const std::string& text, bool after, Vector2f* centre);
// The latest repaint's controls in drawing order.
const std::vector<RecordedGUIControl>& GetRecordedGUIControls();
