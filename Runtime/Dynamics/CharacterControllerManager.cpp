#include "Runtime/Dynamics/CharacterControllerManager.h"

void CreateControllerManager() {}

void CleanupControllerManager() {}

void UpdateCharacterControllers() {}
