/*
 * Prepares a shader for use: completes its list of sub-shaders, picks one for each lighting path
 * and works out its render queue. ResolveFallback lengthens the list and LinkShader removes what
 * the device cannot run; PostLoad must follow both, because it stores indices into that list.
 * SetMaximumShaderLOD runs PostLoad again, so each result there is computed from scratch. Tags are
 * compared by integer id and turned back into text only to parse or report them.
 */
#include "External/shadeform/Library/intshader.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shaderparser.h"
#include "External/shadeform/Library/shadertags.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace ShadeForm
{
namespace
{
struct QueueName
{
    const char* name;
    size_t length;
    int value;
};

// The names are upper-case because the text is upper-cased before the comparison. None is a prefix
// of another, so at most one entry can match and their order does not matter.
const QueueName kQueues[] = {{"BACKGROUND", 10, 1000},
                             {"GEOMETRY", 8, 2000},
                             {"ALPHATEST", 9, 2450},
                             {"TRANSPARENT", 11, 3000},
                             {"OVERLAY", 7, 4000}};

// A signed base-10 integer at the start of the rest of the text; what follows it is ignored.
bool ReadOffset(const std::string& text, size_t start, int64_t& offset)
{
    const char* begin = text.data() + start;
    const char* end = text.data() + text.size();
    const bool negative = begin != end && *begin == '-';
    // std::from_chars takes no plus sign, and no minus sign for an unsigned type, so one sign is
    // consumed here. A second one, as in "+-1", then fails as a missing digit.
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    uint32_t magnitude = 0;
    const std::from_chars_result read = std::from_chars(begin, end, magnitude);
    // Fails when no digit follows and when the number does not fit 32 bits.
    if (read.ec != std::errc() || read.ptr == begin)
        return false;
    // Widened before the sign is applied, as negating the unsigned value would wrap.
    offset = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}
} // namespace

IntShader::IntShader()
    : m_ActiveSubShader{-1, -1, -1, -1}
    , m_RenderQueue(kDefaultRenderQueue)
    , m_MaximumLOD(-1)
    , m_IgnoreProjector(false)
    , m_DefaultProperties(nullptr)
{
}

// The sub-shaders belong to this shader alone, while the property sheet is counted and only this
// shader's reference is given up.
IntShader::~IntShader()
{
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
}

void IntShader::SetDefaultProperties(PropertySheet* properties)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = properties;
}

PropertySheet* IntShader::MakeProperties() const
{
    // A shader without defaults still yields an empty sheet, so callers need no null check.
    if (m_DefaultProperties == nullptr)
        return new PropertySheet();
    return new PropertySheet(*m_DefaultProperties);
}

const std::string* IntShader::GetDependency(const std::string& name) const
{
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
    {
        if (dependency.first == name)
            return &dependency.second;
    }
    return nullptr;
}

void IntShader::ResolveFallback()
{
    if (m_FallbackName.empty())
        return;
    int instanceID = 0;
    const IntShader* fallback = FindShadeFormShader(m_FallbackName, &instanceID);
    if (fallback == nullptr)
        printf_console("Shader '%s': fallback shader '%s' not found\n",
                       g_LastParsedShaderName.c_str(), m_FallbackName.c_str());
    else
    {
        // Copies are needed because each shader deletes its own sub-shaders in its destructor.
        for (const SubShader* subShader : fallback->m_SubShaders)
            m_SubShaders.push_back(SubShader::CreateFromSubShader(*subShader));
    }
    if (instanceID != 0)
        m_UsedShaders.push_back(instanceID);
}

// A missing dependency is only logged and does not stop the linking.
void IntShader::LinkShader(ShaderErrors&)
{
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
    {
        int instanceID = 0;
        if (FindShadeFormShader(dependency.second, &instanceID) == nullptr)
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n",
                           g_LastParsedShaderName.c_str(), dependency.first.c_str(),
                           dependency.second.c_str());
        else if (instanceID != 0)
            m_UsedShaders.push_back(instanceID);
    }
    // Goes from the back so that an erase shifts only entries already tested, and the rest keep
    // their order. The decrement inside the condition lets the unsigned index stop after 0 and
    // skips an empty list.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (m_SubShaders[i]->IsSubShaderSupported(m_DefaultProperties))
            continue;
        delete m_SubShaders[i];
        m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Nothing reads the merged result here. The loop follows the removal so that dropped
    // sub-shaders are not asked for their channels.
    ChannelAssigns scratch;
    for (SubShader* subShader : m_SubShaders)
        subShader->CollectChannels(scratch, m_DefaultProperties);
}

void IntShader::PostLoad()
{
    // Goes before the choice below, which asks each sub-shader for the paths it supports.
    for (SubShader* subShader : m_SubShaders)
        subShader->PostLoad();
    ChooseActiveSubShaders(m_MaximumLOD == -1 ? g_GlobalMaximumShaderLOD : m_MaximumLOD);
    ComputeQueueAndProjector();
}

void IntShader::ChooseActiveSubShaders(int lodLimit)
{
    for (int path = 0; path < kLightingPathCount; ++path)
    {
        int active = -1;
        for (int i = 0; i < GetSubShaderCount() && active == -1; ++i)
        {
            if (m_SubShaders[i]->GetLOD() <= lodLimit && m_SubShaders[i]->SupportsPath(path))
                active = i;
        }
        // A richer path may not use a later sub-shader than a more basic path already uses.
        if (path >= kPathForwardIndex)
        {
            // With path 0 on sub-shader 0, a forward path whose first match is sub-shader 1 gets
            // -1; with path 0 on sub-shader 2, a forward match at 0 stands. The entries compared
            // were already rewritten in this call, since paths are handled in rising order.
            for (int earlier = 0; earlier < path; ++earlier)
            {
                if (m_ActiveSubShader[earlier] != -1 && m_ActiveSubShader[earlier] < active)
                    active = -1;
            }
        }
        m_ActiveSubShader[path] = active;
    }
}

void IntShader::ComputeQueueAndProjector()
{
    // Reset first, so that a missing or undefined queue gives the default and not the value of an
    // earlier run.
    m_RenderQueue = kDefaultRenderQueue;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const SubShader& first = *m_SubShaders[0];
    const int queueValue = first.GetTag(GetShaderTagID("QUEUE"));
    if (queueValue != -1)
    {
        const std::string& queueName = GetShaderTagName(queueValue);
        if (!ParseQueueAndOffset(queueName, m_RenderQueue))
            ErrorString("Undefined Queue: '" + queueName + "'");
    }
    const int projectorValue = first.GetTag(GetShaderTagID("IGNOREPROJECTOR"));
    m_IgnoreProjector = projectorValue != -1 && projectorValue == GetShaderTagID("true");
}

int IntShader::GetTag(int tagID, bool firstSubShaderOnly) const
{
    for (const SubShader* subShader : m_SubShaders)
    {
        const int value = subShader->GetTag(tagID);
        // With firstSubShaderOnly the first round returns even a -1, so later sub-shaders are not
        // searched.
        if (value != -1 || firstSubShaderOnly)
            return value;
    }
    return -1;
}

void IntShader::SetMaximumShaderLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    PostLoad();
}

// "Geometry-100" matches the 8 letters of GEOMETRY, reads -100 and gives 2000 - 100 = 1900. The
// sign may be left out: "Geometry10" is 2010. "Geometry+" has no digits and is refused.
bool ParseQueueAndOffset(const std::string& text, int& queue)
{
    const std::string upper = ToUpper(text);
    for (const QueueName& entry : kQueues)
    {
        if (upper.size() < entry.length || upper.compare(0, entry.length, entry.name) != 0)
            continue;
        if (upper.size() == entry.length)
        {
            queue = entry.value;
            return true;
        }
        int64_t offset = 0;
        if (!ReadOffset(upper, entry.length, offset))
            continue;
        // Added in 64 bits so that the range test sees the true sum: 3000 + 2147483647 does not
        // fit an int and is refused.
        const int64_t value = entry.value + offset;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return false;
        queue = static_cast<int>(value);
        return true;
    }
    return false;
}

Pass* FindLightModePass(const IntShader& shader, ShaderPassType lightMode)
{
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    // lightMode indexes the name table, so it must be below kPassTypeCount. Both ids are fetched
    // once, leaving an integer comparison for each pass.
    const int wanted = GetShaderTagID(kPassLightModeTypeNames[lightMode]);
    for (const SubShader* subShader : shader.GetSubShaders())
    {
        for (int i = 0; i < subShader->GetValidPassCount(); ++i)
        {
            Pass* pass = subShader->GetPass(i);
            if (pass->GetTag(lightModeTag) == wanted)
                return pass;
        }
    }
    return nullptr;
}
} // namespace ShadeForm
