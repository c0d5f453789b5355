#include "Runtime/Dynamics/CharacterControllerManager.h"

void CreateControllerManager() {}

void CleanupControllerManager() {}
