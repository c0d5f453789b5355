#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"

// The quick accessors of the usual sibling components that VektuEngine.Component and
// VektuEngine.GameObject both offer, as one list for their binding units: each row gives the
// native function's suffix, the script property and the class the answer derives from. The
// component has one more, the modular particle system (its stored class ID, as the class has no
// row in the class table yet).
#define VEKTU_GAME_OBJECT_SIBLING_ACCESSORS(ACCESSOR)                                              \
    ACCESSOR(Transform, transform, ClassID(Transform))                                             \
    ACCESSOR(Rigidbody, rigidbody, ClassID(Rigidbody))                                             \
    ACCESSOR(Camera, camera, ClassID(Camera))                                                      \
    ACCESSOR(Light, light, ClassID(Light))                                                         \
    ACCESSOR(Animation, animation, ClassID(Animation))                                             \
    ACCESSOR(ConstantForce, constantForce, ClassID(ConstantForce))                                 \
    ACCESSOR(Renderer, renderer, ClassID(Renderer))                                                \
    ACCESSOR(Audio, audio, ClassID(AudioSource))                                                   \
    ACCESSOR(GuiText, guiText, ClassID(GUIText))                                                   \
    ACCESSOR(NetworkView, networkView, ClassID(NetworkView))                                       \
    ACCESSOR(GuiElement, guiElement, ClassID(GUIElement))                                          \
    ACCESSOR(GuiTexture, guiTexture, ClassID(GUITexture))                                          \
    ACCESSOR(Collider, collider, ClassID(Collider))                                                \
    ACCESSOR(HingeJoint, hingeJoint, ClassID(HingeJoint))                                          \
    ACCESSOR(ParticleEmitter, particleEmitter, ClassID(ParticleEmitter))

#define VEKTU_COMPONENT_SIBLING_ACCESSORS(ACCESSOR)                                                \
    VEKTU_GAME_OBJECT_SIBLING_ACCESSORS(ACCESSOR)                                                  \
    ACCESSOR(ParticleSystem, particleSystem, 198)
