/*
 * Turns the table of script classes into lookups by defining one macro per row kind and expanding
 * the table inside FillCommonScriptingClasses. Special rows expand to nothing there and are
 * assigned afterwards by FillSpecialSlots, so the two steps together write each slot.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"

namespace
{
const char kSocialPlatformNamespace[] = "VektuEngine.SocialPlatforms.GameCenter";

// Null when the engine image is absent or lacks the class. Neither case is reported here, so these
// slots behave like optional ones.
MonoClass* FindSocialPlatformClass(MonoManager& manager, const char* name)
{
    MonoImage* engine = manager.GetEngineImage();
    return engine != nullptr ? mono_class_from_name(engine, kSocialPlatformNamespace, name)
                             : nullptr;
}

void FillSpecialSlots(CommonScriptingClasses& classes, MonoManager& manager)
{
    classes.enumClass = mono_get_enum_class();
    classes.unused = nullptr;
    // Rank 1 makes this the class of float[]. The element class comes from the runtime, not from
    // the floatSingle slot.
    classes.floatSingleArray = mono_array_class_get(mono_get_single_class(), 1);
    classes.gameCenterPlatform = FindSocialPlatformClass(manager, "GameCenterPlatform");
    classes.gcScoreData = FindSocialPlatformClass(manager, "GcScoreData");
    classes.gcAchievementData = FindSocialPlatformClass(manager, "GcAchievementData");
    classes.gcAchievementDescriptionData =
        FindSocialPlatformClass(manager, "GcAchievementDescriptionData");
    classes.gcUserProfileData = FindSocialPlatformClass(manager, "GcUserProfileData");
}
} // namespace

void FillCommonScriptingClasses(CommonScriptingClasses& classes, MonoManager& manager)
{
// The table says whether a class is required and the manager is passed the opposite, so a true row
// hands over false.
#define VEKTU_FILL_ENGINE_CLASS(slot, name, required)                                              \
    classes.slot = manager.GetBuiltinMonoClass(name, !(required));
#define VEKTU_FILL_CORLIB_CLASS(slot, nameSpace, name)                                             \
    classes.slot = manager.GetClassLibraryType(nameSpace, name);
#define VEKTU_FILL_ENGINE_METHOD(slot, className, name, required)                                  \
    classes.slot = (required) ? manager.GetStaticMonoMethodRequire(className, name)                \
                              : manager.GetStaticMonoMethodDontRequireHack(className, name);
#define VEKTU_FILL_SPECIAL(slot)
    VEKTU_COMMON_SCRIPTING_CLASSES(VEKTU_FILL_ENGINE_CLASS, VEKTU_FILL_CORLIB_CLASS,
                                   VEKTU_FILL_ENGINE_METHOD, VEKTU_FILL_SPECIAL)
#undef VEKTU_FILL_ENGINE_CLASS
#undef VEKTU_FILL_CORLIB_CLASS
#undef VEKTU_FILL_ENGINE_METHOD
#undef VEKTU_FILL_SPECIAL
    FillSpecialSlots(classes, manager);
}

void ClearCommonScriptingClasses(CommonScriptingClasses& classes)
{
    classes = CommonScriptingClasses();
}
