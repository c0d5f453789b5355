#pragma once

// Puts a physics manager, awake over the physics kit's world, into its manager slot unless one is
// there already; it stays for the rest of the program.
void UsePhysicsManagerForTests();
