#include "Runtime/GUI/GUIState.h"

void CreateGuiIDList() {}

void FreeMonoGuiIDList() {}
