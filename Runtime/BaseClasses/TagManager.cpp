/*
 * Moves tag and layer names between the stored form and the shared tag tables. Reading ends in
 * RegisterStoredTagsAndLayers, which starts again from the built-in names; writing takes its list
 * from GetStoredTagNames.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

TagManager::~TagManager() = default;

TagManager::TagNames TagManager::GetStoredTagNames()
{
    TagNames tags = GetTagNamesInRange(kFirstUserTag, kLastUserTag);
    // User tags "A" and "B" give A, B and an empty name; no user tags give one empty name. The
    // empty name is registered when read back, so the next write finds it last and adds no second.
    if (tags.empty() || !tags.back().empty())
        tags.push_back(std::string());
    return tags;
}

void TagManager::RegisterStoredTagsAndLayers(const TagNames& tags,
                                             const std::string (&layers)[kLayerCount])
{
    // Must come first: registration keeps the first name of a number, so names left from an
    // earlier read would win over the stored ones.
    RegisterDefaultTagsAndLayerMasks();
    const size_t userTagCount = kLastUserTag - kFirstUserTag + 1;
    if (tags.size() > userTagCount)
        ErrorString(Format("The tag manager stores %zu tags; only the first %zu are registered.",
                           tags.size(), userTagCount));
    for (size_t i = 0; i < tags.size() && i < userTagCount; ++i)
        RegisterTag(kFirstUserTag + i, tags[i]);
    for (unsigned long layer = kFirstUserLayer; layer < kLayerCount; ++layer)
        RegisterLayer(layer, layers[layer]);
}

const char* TagManager::GetLayerFieldName(unsigned long layer)
{
    static const struct FieldNames
    {
        std::string names[kLayerCount];
        FieldNames()
        {
            for (unsigned long i = 0; i < kLayerCount; ++i)
                names[i] = Format(i < kFirstUserLayer ? "Builtin Layer %lu" : "User Layer %lu", i);
        }
    } fieldNames;
    return layer < kLayerCount ? fieldNames.names[layer].c_str() : "";
}
