/*
 * Turns one list of rows into the constants by which engine code names its classes. The table
 * macro takes the name of another macro and applies it to each row in turn, so a use picks the
 * columns it wants and the list stays in one place. Here that use is the enumerator macro, which
 * fills ClassIDType and is then undefined; ClassID(name) gives the resulting constants their usual
 * spelling. Rows are sorted by ID, not by ancestry: GameObject (1) names EditorExtension (18) as
 * its base. Registering in ascending ID therefore does not by itself put a base before the classes
 * derived from it.
 */
#pragma once

// The class table of the player: every engine class has a fixed class ID, which files store for
// each object, so the IDs must never be renumbered. Each row gives the ID, the registered class
// name, the name of the base class, whether the class is abstract, and whether its code is in
// the player: Built (its registration comes with the class), BuiltInVektu (the same, for a class
// of namespace Vektu) or Pending (registered from its row, without a factory, until its code
// lands). Object (ID 0) is the root and has no row. IDs that are not in the table are not
// classes of this player.
#define VEKTU_CLASS_TABLE(CLASS)                                                                   \
    CLASS(1, GameObject, EditorExtension, false, BuiltInVektu)                                     \
    CLASS(2, Component, EditorExtension, false, BuiltInVektu)                                      \
    CLASS(3, LevelGameManager, GameManager, true, Built)                                           \
    CLASS(4, Transform, Component, false, Built)                                                   \
    CLASS(5, TimeManager, GlobalGameManager, false, Built)                                         \
    CLASS(6, GlobalGameManager, GameManager, true, Built)                                          \
    CLASS(8, Behaviour, Component, true, Built)                                                    \
    CLASS(9, GameManager, Object, true, Built)                                                     \
    CLASS(11, AudioManager, GlobalGameManager, false, Built)                                       \
    CLASS(12, ParticleAnimator, Component, false, Built)                                           \
    CLASS(13, InputManager, GlobalGameManager, false, Built)                                       \
    CLASS(15, EllipsoidParticleEmitter, ParticleEmitter, false, Built)                             \
    CLASS(17, Pipeline, Component, false, Built)                                                   \
    CLASS(18, EditorExtension, Object, false, Built)                                               \
    CLASS(20, Camera, Behaviour, false, Built)                                                     \
    CLASS(21, Material, NamedObject, false, BuiltInVektu)                                          \
    CLASS(23, MeshRenderer, Renderer, false, Built)                                                \
    CLASS(25, Renderer, Component, true, Built)                                                    \
    CLASS(26, ParticleRenderer, Renderer, false, Built)                                            \
    CLASS(27, Texture, NamedObject, true, Built)                                                   \
    CLASS(28, Texture2D, Texture, false, Built)                                                    \
    CLASS(29, Scene, LevelGameManager, false, BuiltInVektu)                                        \
    CLASS(30, RenderManager, GlobalGameManager, false, Built)                                      \
    CLASS(33, MeshFilter, Component, false, Built)                                                 \
    CLASS(41, OcclusionPortal, Component, false, Built)                                            \
    CLASS(43, Mesh, NamedObject, false, Built)                                                     \
    CLASS(45, Skybox, Behaviour, false, Built)                                                     \
    CLASS(47, QualitySettings, GlobalGameManager, false, Built)                                    \
    CLASS(48, Shader, TextAsset, false, Built)                                                     \
    CLASS(49, TextAsset, NamedObject, false, Built)                                                \
    CLASS(52, NotificationManager, GlobalGameManager, false, Built)                                \
    CLASS(54, Rigidbody, Component, false, Built)                                                  \
    CLASS(55, PhysicsManager, GlobalGameManager, false, Built)                                     \
    CLASS(56, Collider, Component, true, Built)                                                    \
    CLASS(57, Joint, Component, true, BuiltInVektu)                                                \
    CLASS(59, HingeJoint, Joint, false, BuiltInVektu)                                              \
    CLASS(64, MeshCollider, Collider, false, Built)                                                \
    CLASS(65, BoxCollider, Collider, false, Built)                                                 \
    CLASS(71, AnimationManager, GlobalGameManager, false, Built)                                   \
    CLASS(74, AnimationClip, NamedObject, false, Built)                                            \
    CLASS(75, ConstantForce, Behaviour, false, Built)                                              \
    CLASS(76, WorldParticleCollider, Component, false, Built)                                      \
    CLASS(78, TagManager, GlobalGameManager, false, Built)                                         \
    CLASS(81, AudioListener, AudioBehaviour, false, Built)                                         \
    CLASS(82, AudioSource, AudioBehaviour, false, Built)                                           \
    CLASS(83, AudioClip, NamedObject, false, Built)                                                \
    CLASS(84, RenderTexture, Texture, false, Built)                                                \
    CLASS(87, MeshParticleEmitter, ParticleEmitter, false, Built)                                  \
    CLASS(88, ParticleEmitter, Component, true, Built)                                             \
    CLASS(89, Cubemap, Texture2D, false, Built)                                                    \
    CLASS(92, GUILayer, Behaviour, false, Built)                                                   \
    CLASS(94, ScriptMapper, GlobalGameManager, false, Built)                                       \
    CLASS(96, TrailRenderer, Renderer, false, Built)                                               \
    CLASS(98, DelayedCallManager, GlobalGameManager, false, Built)                                 \
    CLASS(102, TextMesh, Component, false, Built)                                                  \
    CLASS(104, RenderSettings, LevelGameManager, false, Built)                                     \
    CLASS(108, Light, Behaviour, false, Built)                                                     \
    CLASS(109, CGProgram, TextAsset, false, Built)                                                 \
    CLASS(111, Animation, Behaviour, false, Built)                                                 \
    CLASS(114, MonoBehaviour, Behaviour, false, Built)                                             \
    CLASS(115, MonoScript, TextAsset, false, Built)                                                \
    CLASS(116, MonoManager, GlobalGameManager, false, Built)                                       \
    CLASS(117, Texture3D, Texture2D, false, Built)                                                 \
    CLASS(119, Projector, Behaviour, false, Built)                                                 \
    CLASS(120, LineRenderer, Renderer, false, Built)                                               \
    CLASS(121, Flare, NamedObject, false, Built)                                                   \
    CLASS(122, Halo, Behaviour, false, Built)                                                      \
    CLASS(123, LensFlare, Behaviour, false, Built)                                                 \
    CLASS(124, FlareLayer, Behaviour, false, Built)                                                \
    CLASS(125, HaloLayer, Behaviour, false, Built)                                                 \
    CLASS(126, NavMeshLayers, GlobalGameManager, false, Built)                                     \
    CLASS(127, HaloManager, LevelGameManager, false, Built)                                        \
    CLASS(128, Font, NamedObject, false, Built)                                                    \
    CLASS(129, PlayerSettings, GlobalGameManager, false, Built)                                    \
    CLASS(130, NamedObject, EditorExtension, true, Built)                                          \
    CLASS(131, GUITexture, GUIElement, false, Built)                                               \
    CLASS(132, GUIText, GUIElement, false, Built)                                                  \
    CLASS(133, GUIElement, Behaviour, true, Built)                                                 \
    CLASS(134, PhysicMaterial, NamedObject, false, Built)                                          \
    CLASS(135, SphereCollider, Collider, false, Built)                                             \
    CLASS(136, CapsuleCollider, Collider, false, Built)                                            \
    CLASS(137, SkinnedMeshRenderer, Renderer, false, Built)                                        \
    CLASS(138, FixedJoint, Joint, false, BuiltInVektu)                                             \
    CLASS(140, RaycastCollider, Collider, false, Built)                                            \
    CLASS(141, BuildSettings, GlobalGameManager, false, Built)                                     \
    CLASS(142, AssetBundle, NamedObject, false, Built)                                             \
    CLASS(143, CharacterController, Collider, false, Built)                                        \
    CLASS(144, CharacterJoint, Joint, false, BuiltInVektu)                                         \
    CLASS(145, SpringJoint, Joint, false, BuiltInVektu)                                            \
    CLASS(146, WheelCollider, Collider, false, Built)                                              \
    CLASS(147, ResourceManager, GlobalGameManager, false, Built)                                   \
    CLASS(148, NetworkView, Behaviour, false, Built)                                               \
    CLASS(149, NetworkManager, GlobalGameManager, false, Built)                                    \
    CLASS(150, PreloadData, NamedObject, false, Built)                                             \
    CLASS(153, ConfigurableJoint, Joint, false, BuiltInVektu)                                      \
    CLASS(154, TerrainCollider, Collider, false, Built)                                            \
    CLASS(155, MasterServerInterface, GlobalGameManager, false, Built)                             \
    CLASS(156, TerrainData, NamedObject, false, Built)                                             \
    CLASS(157, LightmapSettings, LevelGameManager, false, Built)                                   \
    CLASS(158, WebCamTexture, Texture, false, Built)                                               \
    CLASS(160, InteractiveCloth, Cloth, false, BuiltInVektu)                                       \
    CLASS(161, ClothRenderer, Renderer, false, Built)                                              \
    CLASS(163, SkinnedCloth, Cloth, false, BuiltInVektu)                                           \
    CLASS(164, AudioReverbFilter, AudioFilter, false, Built)                                       \
    CLASS(165, AudioHighPassFilter, AudioFilter, false, Built)                                     \
    CLASS(166, AudioChorusFilter, AudioFilter, false, Built)                                       \
    CLASS(167, AudioReverbZone, Behaviour, false, Built)                                           \
    CLASS(168, AudioEchoFilter, AudioFilter, false, Built)                                         \
    CLASS(169, AudioLowPassFilter, AudioFilter, false, Built)                                      \
    CLASS(170, AudioDistortionFilter, AudioFilter, false, Built)                                   \
    CLASS(180, AudioBehaviour, Behaviour, true, Built)                                             \
    CLASS(181, AudioFilter, Behaviour, true, Built)                                                \
    CLASS(182, WindZone, Behaviour, false, Built)                                                  \
    CLASS(183, Cloth, Behaviour, true, BuiltInVektu)                                               \
    CLASS(184, SubstanceArchive, NamedObject, false, Built)                                        \
    CLASS(185, ProceduralMaterial, Material, false, Built)                                         \
    CLASS(186, ProceduralTexture, Texture, false, Built)                                           \
    CLASS(191, OffMeshLink, Component, false, Built)                                               \
    CLASS(192, OcclusionArea, Component, false, Built)                                             \
    CLASS(193, Tree, Component, false, Built)                                                      \
    CLASS(194, NavMesh, NamedObject, false, Built)                                                 \
    CLASS(195, NavMeshAgent, Behaviour, false, Built)                                              \
    CLASS(196, NavMeshSettings, LevelGameManager, false, Built)                                    \
    CLASS(197, LightProbes, NamedObject, false, Built)                                             \
    CLASS(198, ParticleSystem, Component, false, Built)                                            \
    CLASS(199, ParticleSystemRenderer, Renderer, false, Built)                                     \
    CLASS(205, LODGroup, Component, false, Built)                                                  \
    CLASS(220, LightProbeGroup, Component, false, Built)

// Makes one enumerator from one row: CLASS(4, Transform, Component, false, Built) becomes
// ClassID_Transform = 4 and a comma. The last three columns are dropped by the preprocessor, so
// the status words need no definition for this use, and a misspelt base in a row goes unnoticed
// here. A name used by two rows fails to compile, because the same enumerator would be defined
// twice. An ID used by two rows does compile, as two names for one value, so the number of a new
// row has to be checked against the table by hand.
#define VEKTU_CLASS_ID_ENUMERATOR(classID, name, baseName, isAbstract, status)                     \
    ClassID_##name = classID,

// Holds three ranges: 0 for the root, 1 to 220 for the rows, and 100000 upwards for parameter
// kinds. The wide gap matters because the derivation matrix grows with the square of its limit:
// 221 * 221 is 48841 bits, about 6 KB, while a limit of 100005 would need over ten thousand
// million bits. The limit is written by hand and does not follow the table, so a new row with ID
// 230 needs it raised to 231. The enum is unscoped, so its constants convert to the plain int that
// the registry functions take, where -1 can still mean no class.
enum ClassIDType
{
    // Written out here because the table has no row for the root, while ClassID(Object) must still
    // work like the other names. Zero is a real class ID, so test for an unknown class with -1,
    // not with zero. Object::GetSuperClassID also answers 0 when asked about Object itself, so a
    // loop that climbs from class to base has to stop on reaching 0: from Transform it sees 2, 18,
    // 0 and then 0 again. In the derivation matrix the root takes row 0 and column 0, and a class
    // whose chain of bases reaches Object has its bit in that column set.
    ClassID_Object = 0,
    VEKTU_CLASS_TABLE(VEKTU_CLASS_ID_ENUMERATOR)
    // One more than the highest class ID: the size of both axes of the derivation matrix.
    kLargestRuntimeClassID = 221,

    // Pseudo class IDs of message parameters that are not engine objects.
    ClassID_int = 100000,
    // Reached as ClassID(bool), since the macro pastes its argument and so accepts a keyword as
    // readily as a class name. Such an ID goes with a value as the type argument of
    // Component::SendMessage, which packs both into a MessageData. That template deduces T from
    // the value alone and takes the type as a separate int, so the compiler does not check that
    // the two agree. Passing true with ClassID(bool) matches; passing 1 with ClassID(bool)
    // compiles too, but builds the data from an int. Keep the value and its ID in step at each
    // call.
    ClassID_bool = 100001,
    // The value sent with this ID should be a float before it reaches Component::SendMessage,
    // because deduction applies no conversion: 1.0f gives T as float, 1.0 gives double and 1 gives
    // int, while the ID reads 100002 in all three cases. The parameter IDs have no rows in the
    // table, so they get no class record from it, and they lie far above the limit of 221. With
    // that limit in force, BuildDerivationMatrix would pass over such an ID, and it must not be
    // used as a row or column of the matrix.
    ClassID_float = 100002,
    // A script object of the controller-collider-hit kind, already a managed object.
    ClassID_MonoObject = 100003,
    // A collision record, converted to the script collision type on delivery.
    ClassID_Collision = 100004,
};

#undef VEKTU_CLASS_ID_ENUMERATOR

// The class ID of a class of the table, by its registered name: ClassID(Transform) is 4.
#define ClassID(name) ClassID_##name
