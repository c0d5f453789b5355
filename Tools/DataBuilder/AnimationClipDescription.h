#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Tools/DataBuilder/DataDescription.h"
#include "Tools/DataBuilder/GeneratedClips.h"

#include <functional>
#include <string>
#include <vector>

class AnimationClip;
class MonoScript;

// The curves, events and generator of an animation clip asset as a description gives them,
// applied through the clip's own operations (SetCurve, AddRuntimeEvent), so the asset is written
// by its own transfer like any clip:
//
//     asset AnimationClip "Wave"
//         m_SampleRate = 30                          stored fields, by their stored names
//         position = [0 3 0.5 3, 1 3 1 3]            the animated object's position, a key an
//                                                    element
//         "rotation Arm/Elbow" = [0 0 0 0 1, ...]    the rotation of the transform at a path
//         "scale Arm" = [...]                        below it
//         "float Arm MeshRenderer m_Enabled" = [0 1 0 0, 1 0 0 0]
//         "float VektuDemo.Door angle" = [...]       a field of the object's script component
//         "float Material _Color.a" = [...]          a property of its renderer's material
//         event = 0.25 "Step" "up" 1.5 7             time, function, then string, float and
//                                                    int parameters
//         generate = "Turn"                          a clip made in code (GeneratedClips) ...
//         axis = 0 1 0                               ... from the generator's parameters
//
// A curve line names its channel ("position", "rotation", "scale" or "float"), then for a
// transform channel the path of the transform below the animated object (none for the object
// itself), for a float curve the path (none for the object), the class of the component (a script
// class by its full name, "Material" for the renderer's material) and the attribute, the last two
// without blanks. Its keys are elements of a bracketed list (a lone key may stand without one):
// the time, the value (1 number for a float curve, 3 for a position or scale, 4 for a rotation
// x y z w), then optionally the in-slope and the out-slope in as many numbers each; without them
// both slopes are flat. Key times increase; one curve a channel and path. Events are kept in
// time order, an event at the time of an earlier one before it. Whether a float curve's class
// has the attribute, animatable, is the caller's to answer.
class AnimationClipDescription
{
public:
    typedef GeneratedClips::Errors Errors;
    // The class ID of the component a float curve's class names and, for a script class, its
    // script; false, with *error, when the class or its attribute cannot be animated.
    typedef std::function<bool(const std::string& className, const std::string& attribute,
                               int* classID, PPtr<MonoScript>* script, std::string* error)>
        CurveClassResolver;

    // Applies the clip's own fields to it and answers the other fields (its stored fields).
    // Mistakes are appended to *errors as (line, what).
    static std::vector<FieldAssignment> Apply(const std::vector<FieldAssignment>& fields,
                                              AnimationClip& clip,
                                              const CurveClassResolver& resolveClass,
                                              Errors* errors);
};
