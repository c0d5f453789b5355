/*
 * Fills a SerializedFileWriter with default managers: each is produced as a temporary object,
 * turned into stored bytes at once and destroyed. The writer keeps only those bytes, so no manager
 * has to outlive its call. The calls must run in ascending slot order, because the slot gives the
 * path ID and the writer stores objects in the order added.
 */
#include "Tools/SerializedFileWriter/MinimalMainData.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A fresh manager of the class, stored and destroyed again; the one in its slot (if any) stays.
template <class T>
void AddDefaultManager(SerializedFileWriter& writer, int slot)
{
    // Read before Produce and put back after the destruction, so that whatever the temporary
    // manager does to its slot, the slot ends as it was.
    Object* previous = GetManagerPtrFromContext(slot);
    T* manager = static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
    writer.AddObject(slot + 1, T::GetClassIDStatic(), *manager);
    DestroySingleObject(manager);
    SetManagerPtrInContext(slot, previous);
}
} // namespace

SerializedFileWriter MinimalMainDataWriter()
{
    SerializedFileWriter writer;
    AddDefaultManager<PlayerSettings>(writer, ManagerContext::kPlayerSettings);
    AddDefaultManager<InputManager>(writer, ManagerContext::kInputManager);
    AddDefaultManager<RenderManager>(writer, ManagerContext::kRenderManager);
    AddDefaultManager<TimeManager>(writer, ManagerContext::kTimeManager);
    AddDefaultManager<BuildSettings>(writer, ManagerContext::kBuildSettings);
    AddDefaultManager<QualitySettings>(writer, ManagerContext::kQualitySettings);
    return writer;
}

bool WriteMinimalMainData(const std::string& path)
{
    return MinimalMainDataWriter().WriteToFile(path);
}
