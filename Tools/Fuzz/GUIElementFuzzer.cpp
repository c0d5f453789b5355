#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// One input is the bytes of one serialized file, followed by any bytes. Every GUI text, GUI
// texture and GUI layer of a file that opens is read through its own read transfer, as from a
// downloaded bundle, and put on a game object of its own, placed and scaled by the input's last
// bytes; a text whose font does not resolve is given a table font made here, so that its text of
// any bytes is laid out. Each element's screen rectangle is asked for several camera rectangles
// and hit-tested at points around it; each layer is asked what lies under points of its camera.
// No device is needed: nothing is drawn. The GUI element code is built here, instrumented; the
// rest of the engine comes from the player's build as one shared library.

namespace
{
const size_t kBlockSize = 512;
const size_t kQueryBytes = 64;

class Queries
{
public:
    Queries(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size)
    {
    }

    // A float of the next four bytes as they are: NaN and infinities included.
    float NextFloat()
    {
        uint8_t bytes[4] = {};
        for (uint8_t& byte : bytes)
            byte = m_Size != 0 ? m_Data[m_At++ % m_Size] : 0;
        float value = 0.0F;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

Font& TableFont()
{
    static Font* font = []
    {
        Font* made = CreateObjectFromCode<Font>();
        made->SetGrid(false, 16, 16);
        for (int c = 0; c < 256; ++c)
        {
            Font::CharacterInfo glyph;
            glyph.index = c;
            glyph.vert = Rectf(0.0F, 0.0F, 8.0F, -10.0F);
            glyph.width = 8.0F;
            made->GetCharacterInfos().push_back(glyph);
        }
        made->CacheRects();
        return made;
    }();
    return *font;
}

void AskElement(GUIElement& element, Queries& queries)
{
    Transform& transform = element.GetGameObject()->GetComponentT<Transform>();
    transform.SetPosition(Vector3f(queries.NextFloat(), queries.NextFloat(), queries.NextFloat()));
    transform.SetLocalScale(Vector3f(queries.NextFloat(), queries.NextFloat(), 1.0F));
    const Rectf cameras[] = {Rectf(0.0F, 0.0F, 480.0F, 320.0F), Rectf(10.0F, 20.0F, 0.0F, 0.0F),
                             Rectf(0.0F, 0.0F, queries.NextFloat(), queries.NextFloat())};
    for (const Rectf& camera : cameras)
    {
        const Rectf rect = element.GetScreenRect(camera);
        const Vector2f points[] = {Vector2f(rect.x, rect.y),
                                   Vector2f(rect.x + rect.width, rect.y + rect.height),
                                   Vector2f(queries.NextFloat(), queries.NextFloat())};
        for (const Vector2f& point : points)
            element.HitTest(point, camera);
    }
}

template <class T>
void ReadElements(CacheReaderBase& source, const SerializedFileMetadata& metadata, Queries& queries,
                  std::vector<int>& gameObjects)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != T::GetClassIDStatic())
            continue;
        T* element = ReadStoredObject<T>(source, entry);
        Vektu::GameObject& gameObject = CreateGameObject("Element", "Transform", nullptr);
        gameObjects.push_back(gameObject.GetInstanceID());
        if constexpr (std::is_same_v<T, GUIText>)
        {
            if (element->GetStoredFont().operator Font*() == nullptr)
                element->SetFont(&TableFont());
        }
        gameObject.AddComponent(element);
        AskElement(*element, queries);
    }
}

// A layer on a camera of the render manager's window answers points in and out of its viewport.
void ReadLayers(CacheReaderBase& source, const SerializedFileMetadata& metadata, Queries& queries,
                std::vector<int>& gameObjects)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(GUILayer))
            continue;
        GUILayer* layer = ReadStoredObject<GUILayer>(source, entry);
        Vektu::GameObject& gameObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(gameObject.GetInstanceID());
        gameObject.AddComponent(layer);
        for (int i = 0; i < 4; ++i)
            layer->HitTest(Vector2f(queries.NextFloat(), queries.NextFloat()));
    }
}
// The render manager whose window the rectangles and hit tests measure, as the player has it.
void StartRenderManager()
{
    static const bool started = []
    {
        RenderManager* manager = static_cast<RenderManager*>(
            Object::Produce(ClassID(RenderManager), 0, kMemBaseObject, kCreateOnMainThread));
        SetManagerPtrInContext(ManagerContext::kRenderManager, manager);
        manager->SetWindowRect(Rectf(0.0F, 0.0F, 480.0F, 320.0F));
        return true;
    }();
    (void)started;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    StartRenderManager();

    const size_t queryBytes = size < kQueryBytes ? size : kQueryBytes;
    Queries queries(data + size - queryBytes, queryBytes);
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
    {
        std::vector<int> gameObjects;
        ReadElements<GUIText>(source, metadata, queries, gameObjects);
        ReadElements<GUITexture>(source, metadata, queries, gameObjects);
        ReadLayers(source, metadata, queries, gameObjects);
        for (int instanceID : gameObjects)
            if (Object* gameObject = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(gameObject, true);
    }
    return 0;
}
