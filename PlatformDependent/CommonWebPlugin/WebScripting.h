#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <memory>
#include <vector>

// Text a hosting web page hands over: an owned copy of its bytes, null when empty.
class SimpleString
{
public:
    SimpleString() = default;
    explicit SimpleString(const char* text);
    SimpleString(const SimpleString& other);
    SimpleString& operator=(const SimpleString& other);
    SimpleString(SimpleString&&) = default;
    SimpleString& operator=(SimpleString&&) = default;

    // Null for empty text.
    const char* c_str() const { return m_Text.get(); }
    int32_t size() const { return m_Length; }

private:
    int32_t m_Length = 0;
    std::unique_ptr<char[]> m_Text;
};

// The one argument of a web page message: an integer, a float, a string or an array of values.
// Any other type carries no value.
class VariantValue
{
public:
    enum Type : int32_t
    {
        kNone = 0,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    struct VariantArray
    {
        int32_t count = 0;
        std::unique_ptr<VariantValue[]> elements;
    };

    VariantValue() = default;
    static VariantValue Integer(int32_t value);
    static VariantValue Float(float value);
    static VariantValue String(const char* text);
    static VariantValue Array(std::vector<VariantValue> elements);

    int32_t type = kNone;
    int32_t integer = 0;
    float floatValue = 0.0F;
    SimpleString string;
    VariantArray array;
};

// The managed form of the value: a boxed Int32 or Single, a string (empty for null text), or an
// object array converted element by element; null for any other type. Arrays nest at most 10
// levels: an array deeper than that becomes null. Main thread.
MonoObject* VariantToMonoObject(const VariantValue& value);

// A call a web page asks of a scripted object: the transform path of its game object, the
// script method and its one argument.
struct WebMessage
{
    SimpleString objectPath;
    SimpleString functionName;
    VariantValue argument;
};

// The queue of messages a hosting web page sends to scripts, delivered on the main thread during
// the next frame like a script SendMessage. Nothing hosts the player on this platform, so only
// tests queue messages.
class WebScripting
{
public:
    // The one instance, made on first use.
    static WebScripting& Get();

    // Any thread.
    void QueueMessage(WebMessage message);
    // Delivers every queued message, in order, to the scripts of the active game object its
    // transform path names, printing a console line for a path that names none and for a message
    // no script received; then empties the queue. Main thread.
    void ProcessSendMessages();

private:
    WebScripting() = default;
    static WebScripting* Create();
    void Deliver(const WebMessage& message);

    Mutex m_Mutex;
    std::vector<WebMessage> m_Messages;
};
