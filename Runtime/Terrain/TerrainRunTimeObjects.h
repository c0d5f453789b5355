#pragma once

// The textures, meshes and materials the terrain makes for itself at run time: never saved, never
// shown as the user's, and clamped at their edges.
constexpr int kRunTimeHideFlags = 13;
constexpr int kClampWrap = 1;
