/*
 * Keeps a list of the controls drawn in a repaint and looks one up by its text. RecordGUIControl
 * adds to a list being built between BeginGUIControlRecord and EndGUIControlRecord. The end swaps
 * that list with the latest one, which the lookups read, so they see the previous repaint until
 * the new one is finished.
 */
#include "Runtime/GUI/GUIControlRecord.h"

#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Utilities/UTF8.h"

#include <vector>

namespace
{
bool gRecordEnabled = false;
bool gRecording = false;
std::vector<RecordedGUIControl> gBuilding;
std::vector<RecordedGUIControl> gLatest;

bool IsBlank(UTF16 unit)
{
    return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r' || unit == 0xA0;
}

std::vector<UTF16> Trimmed(const UTF16* text, int length)
{
    int first = 0;
    while (first < length && IsBlank(text[first]))
        ++first;
    // Stops at first, so text of blanks alone gives an empty result, which matches other blank
    // texts.
    while (length > first && IsBlank(text[length - 1]))
        --length;
    return std::vector<UTF16>(text + first, text + length);
}
} // namespace

void SetGUIControlRecordEnabled(bool enabled)
{
    gRecordEnabled = enabled;
    if (!enabled)
    {
        gBuilding.clear();
        gLatest.clear();
    }
}

void BeginGUIControlRecord()
{
    // Sampled once per repaint, so that enabling the record halfway through one does not yield a
    // partial list.
    gRecording = gRecordEnabled;
    gBuilding.clear();
}

void EndGUIControlRecord()
{
    if (!gRecording)
        return;
    gRecording = false;
    gLatest.swap(gBuilding);
    gBuilding.clear();
}

namespace
{
// Points go through the GUI matrix, so the corners give the scaled rectangle too.
Rectf Unclipped(const Rectf& local)
{
    const Vector2f topLeft = GUIClip::Unclip(Vector2f(local.x, local.y));
    const Vector2f bottomRight =
        GUIClip::Unclip(Vector2f(local.x + local.width, local.y + local.height));
    return Rectf(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}
} // namespace

// The texture clip is kept in the same local coordinates as the control.
void RecordGUIControl(const UTF16String& text, const Rectf& localRect, GUIStyle& style,
                      const GUIStyleState& state)
{
    if (!gRecording)
        return;
    // The text is copied, while style and state stay pointers that the record does not own.
    gBuilding.push_back({&style, &state, std::vector<UTF16>(text.text, text.text + text.length),
                         Unclipped(localRect), Unclipped(GUIStyle::GetGUIClipRect())});
}

namespace
{
// A control wider than its scroll view is pressed where it shows, as a finger would; one wholly
// clipped away keeps its own centre.
Vector2f VisibleCentre(const RecordedGUIControl& control)
{
    // A control from 0 to 400 under a clip from 0 to 100 is pressed at 50, not at 200.
    Rectf visible = control.rect;
    visible.Clamp(control.clip);
    const Rectf& target = visible.width > 0.0F && visible.height > 0.0F ? visible : control.rect;
    return Vector2f(target.x + target.width * 0.5F, target.y + target.height * 0.5F);
}
} // namespace

bool FindGUIControl(const std::string& text, bool after, Vector2f* centre)
{
    std::vector<UTF16> units;
    if (!ConvertUTF8toUTF16(text, units))
        return false;
    const std::vector<UTF16> wanted = Trimmed(units.data(), static_cast<int>(units.size()));
    for (size_t index = gLatest.size(); index-- > 0;)
    {
        const std::vector<UTF16>& shown = gLatest[index].text;
        if (Trimmed(shown.data(), static_cast<int>(shown.size())) != wanted)
            continue;
        // With the texts Name, an empty one and OK, asking for Name with after gives index 1, the
        // control drawn next. A match drawn last has no successor, and the search ends there
        // without trying earlier matches.
        const size_t found = after ? index + 1 : index;
        if (found >= gLatest.size())
            return false;
        *centre = VisibleCentre(gLatest[found]);
        return true;
    }
    return false;
}

const std::vector<RecordedGUIControl>& GetRecordedGUIControls()
{
    return gLatest;
}
