// The tag manager's names, set before any game object is made so that a game object's "m_Tag"
// and "m_Layer" may name a tag or layer instead of giving its number.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
const char kTagManagerClass[] = "TagManager";

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
}
} // namespace

std::vector<ManagerDescription>
DataFolderBuilder::ManagersOfClass(const std::vector<ManagerDescription>& managers,
                                   const std::string& className, bool ofClass)
{
    std::vector<ManagerDescription> kept;
    for (const ManagerDescription& manager : managers)
        if ((manager.className == className) == ofClass)
            kept.push_back(manager);
    return kept;
}

void DataFolderBuilder::SetTagNames()
{
    // The tables are the process's; a build starts from the built-in names alone.
    RegisterDefaultTagsAndLayerMasks();
    std::vector<ManagerDescription> managers =
        ManagersOfClass(m_Description.managers, kTagManagerClass, true);
    // The stored list always ends with an empty name; the description need not write it.
    for (ManagerDescription& manager : managers)
        for (FieldAssignment& field : manager.fields)
            if (field.path == "tags" && field.value.kind == FieldValue::kList &&
                (field.value.items.empty() || !field.value.items.back().text.empty()))
                field.value.items.push_back(FieldValue::String(""));
    ApplyManagerDescriptions(m_LevelFiles[0], managers, ClassID(GlobalGameManager));
}

std::vector<ManagerDescription> DataFolderBuilder::ManagersAfterTags() const
{
    return ManagersOfClass(m_Description.managers, kTagManagerClass, false);
}

bool DataFolderBuilder::ResolveTagOrLayer(const FieldAssignment& field, FieldValue* number)
{
    const bool isTag = field.path == "m_Tag";
    if ((!isTag && field.path != "m_Layer") || field.value.kind == FieldValue::kList ||
        field.value.kind == FieldValue::kReference || IsNumber(field.value.text))
        return false;
    const int found = isTag ? StringToTag(field.value.text) : StringToLayer(field.value.text);
    if (found < 0)
    {
        Error(field.line, std::string("no ") + (isTag ? "tag" : "layer") + " is named \"" +
                              field.value.text + "\" in the tag manager");
        *number = FieldValue::Word("0");
    }
    else
        *number = FieldValue::Word(std::to_string(found));
    return true;
}
