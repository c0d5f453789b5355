/*
 * Carries web page messages to script methods. Queueing appends under the mutex; once per frame
 * the whole queue is taken out and each message is delivered in turn: its path is resolved to a
 * game object, its argument is converted to a managed object, and the method is called by name.
 * Converting an array calls back into the general conversion for each element, so the two
 * functions recurse together, bounded by a depth counter. That counter has no lock, which is why
 * conversion must stay on one thread.
 */
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <utility>

namespace
{
const int kMaxVariantDepth = 10;

// Process-wide: how many arrays are being converted.
int gVariantDepth = 0;

// Counts one array for as long as the scope lives, so every return path lowers the depth again.
// Copying is disabled because a copy would decrement without having incremented.
class ScopedVariantDepth
{
public:
    ScopedVariantDepth() { ++gVariantDepth; }
    ~ScopedVariantDepth() { --gVariantDepth; }
    ScopedVariantDepth(const ScopedVariantDepth&) = delete;
    ScopedVariantDepth& operator=(const ScopedVariantDepth&) = delete;
};

MonoObject* ArrayToMonoObject(const VariantValue::VariantArray& array)
{
    // The outermost array sees depth 0 and the tenth nested one sees 9, so both are converted; the
    // eleventh sees 10 and becomes null inside its parent.
    if (gVariantDepth >= kMaxVariantDepth)
        return nullptr;
    ScopedVariantDepth depth;
    // Missing elements or a negative count give an empty managed array, not null.
    const int32_t count = array.elements != nullptr && array.count > 0 ? array.count : 0;
    MonoArray* objects = mono_array_new(mono_domain_get(), mono_get_object_class(), count);
    for (int32_t i = 0; i < count; ++i)
        mono_array_setref(objects, i, VariantToMonoObject(array.elements[i]));
    return reinterpret_cast<MonoObject*>(objects);
}

// Empty text is held as a null pointer, which must not reach a %s format.
const char* TextOf(const SimpleString& text)
{
    return text.c_str() != nullptr ? text.c_str() : "";
}
} // namespace

SimpleString::SimpleString(const char* text)
{
    // Null and "" end up the same: no buffer and length 0.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0)
        return;
    m_Length = static_cast<int32_t>(length);
    m_Text.reset(new char[length + 1]);
    std::memcpy(m_Text.get(), text, length + 1);
}

SimpleString::SimpleString(const SimpleString& other)
    : SimpleString(other.c_str())
{
}

SimpleString& SimpleString::operator=(const SimpleString& other)
{
    // The temporary selects the move assignment, so this does not call itself, and the old buffer
    // is freed only once the new copy exists.
    if (this != &other)
        *this = SimpleString(other.c_str());
    return *this;
}

VariantValue VariantValue::Integer(int32_t value)
{
    VariantValue variant;
    variant.type = kInteger;
    variant.integer = value;
    return variant;
}

VariantValue VariantValue::Float(float value)
{
    VariantValue variant;
    variant.type = kFloat;
    variant.floatValue = value;
    return variant;
}

VariantValue VariantValue::String(const char* text)
{
    VariantValue variant;
    variant.type = kString;
    variant.string = SimpleString(text);
    return variant;
}

VariantValue VariantValue::Array(std::vector<VariantValue> elements)
{
    VariantValue variant;
    variant.type = kArray;
    variant.array.count = static_cast<int32_t>(elements.size());
    variant.array.elements.reset(new VariantValue[elements.size()]);
    // Elements have to be moved: the owning pointer in an array value makes the type non-copyable.
    for (size_t i = 0; i < elements.size(); ++i)
        variant.array.elements[i] = std::move(elements[i]);
    return variant;
}

MonoObject* VariantToMonoObject(const VariantValue& value)
{
    switch (value.type)
    {
    case VariantValue::kInteger:
    {
        // Boxing takes a non-const pointer to the raw value, hence the local copy.
        int32_t integer = value.integer;
        return mono_value_box(mono_domain_get(), mono_get_int32_class(), &integer);
    }
    case VariantValue::kFloat:
    {
        float floatValue = value.floatValue;
        return mono_value_box(mono_domain_get(), mono_get_single_class(), &floatValue);
    }
    case VariantValue::kString:
        return reinterpret_cast<MonoObject*>(MonoStringNew(value.string.c_str()));
    case VariantValue::kArray:
        return ArrayToMonoObject(value.array);
    default:
        return nullptr;
    }
}

WebScripting& WebScripting::Get()
{
    // A local static is initialized once even when several threads make the first call.
    static WebScripting* instance = Create();
    return *instance;
}

WebScripting* WebScripting::Create()
{
    return new WebScripting();
}

void WebScripting::QueueMessage(WebMessage message)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.push_back(std::move(message));
}

void WebScripting::ProcessSendMessages()
{
    // Held through the whole delivery, so other threads that queue wait until the last message is
    // sent. A receiver queueing on this thread locks it again, which relies on the mutex being
    // recursive; its message goes into the member vector, not the one being iterated.
    Mutex::AutoLock lock(m_Mutex);
    // Taken out first: a receiver that queues a message on this thread reaches the next frame.
    std::vector<WebMessage> messages;
    messages.swap(m_Messages);
    for (const WebMessage& message : messages)
        Deliver(message);
}

void WebScripting::Deliver(const WebMessage& message)
{
    const char* path = TextOf(message.objectPath);
    Transform* transform = FindActiveTransformWithPath(path);
    Vektu::GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
    // Covers both a path without an active transform and a transform without a game object. The
    // argument is not converted in either case.
    if (gameObject == nullptr)
    {
        printf_console("SendMessage: object %s not found!\n", path);
        return;
    }
    const char* function = TextOf(message.functionName);
    if (!SendMonoMessage(*gameObject, function, VariantToMonoObject(message.argument)))
        printf_console("SendMessage: object %s does not have receiver for function %s!\n", path,
                       function);
}
