#pragma once

// The one controller manager of the character controllers: made by the physics manager's class
// initialisation after the kit's SDK, cooking and active scene, released first at its clean-up.
// What it holds comes with the character controllers; until then there is nothing to make.
void CreateControllerManager();
void CleanupControllerManager();

// The per-frame update of every character controller; they come with the character controllers.
void UpdateCharacterControllers();
