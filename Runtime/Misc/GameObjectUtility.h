#pragma once

#include <string>

class MonoScript;
namespace Vektu
{
class Component;
class GameObject;
} // namespace Vektu

// Creates a component of the class and attaches it at the end of the game object's list without
// checking requirements, uniqueness or abstract classes: reset, attached, reset again and awoken
// as made at run time. Null, with the reason in the error string when one is given, when the
// class cannot be produced. A script behaviour gets its script once script components land.
Vektu::Component* AddComponentUnchecked(Vektu::GameObject& gameObject, int classID,
                                        MonoScript* script, std::string* error);
