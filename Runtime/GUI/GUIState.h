#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>
#include <vector>

// The control IDs of one behaviour (or of the in-game windows) across the passes of the GUI: the
// (hint, ID) pairs handed out, in the order they were first handed out, and the position where
// the next search starts. A pass that asks for the same hints in the same order as the one before
// gets the same IDs; a new control gets a fresh ID from the process-wide counter. The hint list
// only grows: entries of controls skipped in one pass stay for later passes, so every ID stays
// stable for the run. Main thread only.
class GUIState
{
public:
    struct Contents
    {
        int32_t hint;
        int32_t id;
    };

    GUIState() = default;
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;
    // Frees the script-side list's handle and clears its link to this state.
    ~GUIState();

    // The ID of the first entry with this hint from the position on (the position then passes
    // it), or a fresh one whose entry goes in at the position (the position passes it too).
    int CalculateNextFromHintList(int hint);
    // Moves the position to the first entry from it on whose ID is id; nothing when none.
    void SkipToControlID(int id);
    void ResetPosition() { m_Position = 0; }
    uint32_t GetPosition() const { return m_Position; }
    const std::vector<Contents>& GetHintList() const { return m_HintList; }

    // The strong handle of the script-side IDList that wraps this state (0 while none).
    uint32_t GetIDListHandle() const { return m_IDListHandle; }
    void SetIDListHandle(uint32_t handle) { m_IDListHandle = handle; }

private:
    uint32_t m_Position = 0;
    std::vector<Contents> m_HintList;
    uint32_t m_IDListHandle = 0;
};

// The process-wide GUI state: the control ID counter (first ID 1, never reused within a run) and
// the control IDs of the in-game windows.
struct GlobalGUIState
{
    int32_t nextControlID = 1;
    GUIState inGameWindows;
};

GlobalGUIState& GetGlobalGUIState();

// The script-side IDList of a state: a new instance of the class (its constructor run) whose
// native-state field points at state, held by the returned strong handle. 0 when the class is
// missing or its constructor threw (logged).
uint32_t CreateGuiIDList(GUIState* state, MonoClass* idListClass);
// Clears the native-state field of the state's list and releases its handle; nothing without one.
void FreeMonoGuiIDList(GUIState* state);
// The script object of the state's list, null while none lives.
MonoObject* GetGuiIDListObject(const GUIState& state);
// The native state a script IDList points at; null once its behaviour is gone.
GUIState* GetGUIStateOfIDList(MonoObject* idList);

// The in-game windows' list, made anew after every assembly load.
void CreateInGameWindowsIDList(MonoClass* idListClass);
