/*
 * Defines engine messages as global objects whose constructors put them on the registered list
 * during static initialization. Each definition ties a C++ variable to the message text, the flags
 * that decide whether scripts get it, and the type of its argument; the text, not the variable
 * name, is what sorting and numbering use. Numbers stay -1 until start-up code assigns them.
 * Relative to globals of other source files the construction order is not fixed, so their
 * constructors must not rely on these objects.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/BaseClasses/ClassIDs.h"

// Constructed in this order, which is the order of the registered list.
MessageIdentifier kEnterTrigger("OnTriggerEnter", MessageIdentifier::kDeliverToScripts,
                                ClassID(Collider));
MessageIdentifier kExitTrigger("OnTriggerExit", MessageIdentifier::kDeliverToScripts,
                               ClassID(Collider));
MessageIdentifier kStayTrigger("OnTriggerStay", MessageIdentifier::kDeliverToScripts,
                               ClassID(Collider));
// The contact messages carry a Collision where the trigger messages carry a Collider, so a sender
// cannot share its argument between the two groups.
MessageIdentifier kEnterContact("OnCollisionEnter", MessageIdentifier::kDeliverToScripts,
                                ClassID(Collision));
MessageIdentifier kExitContact("OnCollisionExit", MessageIdentifier::kDeliverToScripts,
                               ClassID(Collision));
MessageIdentifier kStayContact("OnCollisionStay", MessageIdentifier::kDeliverToScripts,
                               ClassID(Collision));
MessageIdentifier kJointBreak("OnJointBreak", MessageIdentifier::kDeliverToScripts, ClassID(float));
// Without kDeliverToScripts the script behaviour's all-messages handler is passed over, so this
// one is meant for handlers on the engine side.
MessageIdentifier kTransformChanged("OnTransformChanged", MessageIdentifier::kNoOptions,
                                    ClassID(int));
MessageIdentifier kParticleCollisionEvent("OnParticleCollision",
                                          MessageIdentifier::kDeliverToScripts,
                                          ClassID(GameObject));
// The mesh messages carry no argument: parameterClassId takes its default of 0, and kNoOptions
// keeps them from scripts.
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", MessageIdentifier::kNoOptions);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", MessageIdentifier::kNoOptions);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", MessageIdentifier::kNoOptions);
MessageIdentifier kLayerChanged("OnLayersChanged", MessageIdentifier::kNoOptions);
// kNotificationOnly puts this one in the table of GetSortedMessages(true). If no other
// notification is registered, its number there is 0; the table made with false leaves it out.
MessageIdentifier kDestroyedComponentNotification("OnDestroyedComponent",
                                                  MessageIdentifier::kNotificationOnly);
MessageIdentifier kDidAddComponent("OnDidAddComponent", MessageIdentifier::kNoOptions,
                                   ClassID(Component));
MessageIdentifier kBecameVisible("OnBecameVisible", MessageIdentifier::kDeliverToScripts);
MessageIdentifier kBecameInvisible("OnBecameInvisible", MessageIdentifier::kDeliverToScripts);
// kDeliverToEnabledScripts is 1 | 4 = 5: scripts get the rendering callbacks, but a disabled
// behaviour is skipped. The visibility messages above have only the first bit and reach disabled
// behaviours too.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject",
                                      MessageIdentifier::kDeliverToEnabledScripts);
MessageIdentifier kPreCull("OnPreCull", MessageIdentifier::kDeliverToEnabledScripts);
MessageIdentifier kPostRender("OnPostRender", MessageIdentifier::kDeliverToEnabledScripts);
MessageIdentifier kPreRender("OnPreRender", MessageIdentifier::kDeliverToEnabledScripts);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit",
                                         MessageIdentifier::kDeliverToScripts, ClassID(MonoObject));
// F sorts before O and S, so of the names defined here this one comes first by name although it is
// constructed late; a position in this list says nothing about the number.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", MessageIdentifier::kNoOptions);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", MessageIdentifier::kDeliverToScripts,
                                      ClassID(int));
// The sender passes an int, and the last argument names the script type it is converted to for the
// script method.
MessageIdentifier kServerInitialized("OnServerInitialized", MessageIdentifier::kDeliverToScripts,
                                     ClassID(int), "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", MessageIdentifier::kDeliverToScripts,
                                   ClassID(int), "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", MessageIdentifier::kDeliverToScripts);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kDeliverToScripts,
                                      ClassID(int), "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer",
                                          MessageIdentifier::kDeliverToScripts, ClassID(int),
                                          "NetworkDisconnection");
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect",
                                           MessageIdentifier::kDeliverToScripts, ClassID(int),
                                           "NetworkConnectionError");
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer",
                                                       MessageIdentifier::kDeliverToScripts,
                                                       ClassID(int), "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer",
                                                MessageIdentifier::kDeliverToScripts, ClassID(int),
                                                "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kDeliverToScripts,
                                     ClassID(int), "MasterServerEvent");
// No script type is named, so scriptParameterName stays null and the int has no conversion type.
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kDeliverToScripts,
                                  ClassID(int));
MessageIdentifier kPlayerPause("OnApplicationPause", MessageIdentifier::kDeliverToScripts,
                               ClassID(bool));
MessageIdentifier kPlayerFocus("OnApplicationFocus", MessageIdentifier::kDeliverToScripts,
                               ClassID(bool));
MessageIdentifier kPlayerQuit("OnApplicationQuit", MessageIdentifier::kDeliverToScripts);
MessageIdentifier kTerrainChanged("OnTerrainChanged", MessageIdentifier::kDeliverToScripts,
                                  ClassID(int), "TerrainChangedFlags");
// Last in construction order, yet ahead of ShiftLightmapIndex by name, because e sorts before h.
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", MessageIdentifier::kDeliverToScripts,
                                    ClassID(int));
