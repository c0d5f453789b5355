#pragma once

// The global GUI state's managed identifier list. The GUI state lands with the immediate-mode
// GUI; until then it has no native list for a managed IDList to point at, so nothing is created.

// Creates the managed list for the global GUI state after an assembly load.
void CreateGuiIDList();
// Clears the managed list's link to the native list and frees its handle.
void FreeMonoGuiIDList();
