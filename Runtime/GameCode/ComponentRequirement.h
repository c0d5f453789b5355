#pragma once

#include <set>
#include <string>

// The two rules of components that are added to and removed from game objects: which classes a
// component class needs beside it on the same game object (a renderer a Transform, a joint a
// Rigidbody, an audio filter an AudioBehaviour), and of which classes a game object may carry
// more than one. A requirement rule names a class and applies to it and to every class derived
// from it; the multiple-inclusion flag is kept per exact class. Both tables are built from the
// class registry on the first query and never change afterwards. Main thread only.

// Builds both tables once; later calls return at once.
void InitComponentRequirements();
// The required class IDs of exactly that class, ascending; empty when none.
const std::set<int>& FindRequiredComponentsForComponent(int classID);
// False for every class but the few that may appear more than once on one game object.
bool DoesComponentAllowMultipleInclusion(int classID);
// Adds one rule by class names.
void AddRequiredClassIMPL(const std::string& klass, const std::string& required);
