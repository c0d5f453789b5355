/*
 * Turns typed values, parameter tables and whole messages into big-endian bytes and back.
 * ParleyWriter and ParleyReader move the raw numbers; ValueWriter and ValueReader recurse over the
 * type codes on top of them, and the codec classes at the end wrap both for callers. A failed
 * reader stays failed: its later reads give zero and do not advance, so callers can read several
 * fields and let FinishRead report the outcome. One ValueReader holds the nesting depth and value
 * count for a message, so all parts of that message should pass through the same one. A failed
 * write leaves its partial output behind, so the caller must discard the buffer.
 */
#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <cstring>

// High byte first: 0x1234 goes out as 12 34, and -2 as FF FE. The cast to unsigned keeps the sign
// bit from being smeared by the shift.
void ParleyWriter::Int16(int16_t value)
{
    Byte(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    Byte(static_cast<uint8_t>(value));
}

void ParleyWriter::Int32(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        Byte(static_cast<uint8_t>(bits >> shift));
}

void ParleyWriter::Int64(int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8)
        Byte(static_cast<uint8_t>(bits >> shift));
}

void ParleyWriter::Raw(const uint8_t* bytes, size_t length)
{
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + length);
}

// Overwrites four bytes in place, for a number known only after what follows it has been written.
// The buffer does not grow here, so offset to offset + 3 must already have been written.
void ParleyWriter::PatchInt32(size_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_Bytes[offset + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
}

// Keeps the first reason, since later failures are mere consequences of it. It returns false in
// every case so that callers can fail and return in one statement.
bool ParleyReader::Fail(const std::string& reason)
{
    if (!m_Failed)
    {
        m_Failed = true;
        m_Error = reason;
    }
    return false;
}

bool ParleyReader::Need(size_t length)
{
    if (m_Failed)
        return false;
    // Comparing with the remainder, rather than adding length to the offset, cannot overflow for a
    // huge length; it relies on m_Offset never passing m_Length. With 10 bytes and offset 8, a
    // length of 2 passes and 3 fails.
    if (length > m_Length - m_Offset)
        return Fail("past the end");
    return true;
}

uint8_t ParleyReader::Byte()
{
    if (!Need(1))
        return 0;
    return m_Bytes[m_Offset++];
}

// Both bytes are checked before either is used, so a short read consumes nothing. The value is put
// together unsigned and converted last: FF FE becomes 65534 and then -2.
int16_t ParleyReader::Int16()
{
    if (!Need(2))
        return 0;
    const uint16_t value = static_cast<uint16_t>((m_Bytes[m_Offset] << 8) | m_Bytes[m_Offset + 1]);
    m_Offset += 2;
    return static_cast<int16_t>(value);
}

int32_t ParleyReader::Int32()
{
    if (!Need(4))
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | m_Bytes[m_Offset + i];
    m_Offset += 4;
    return static_cast<int32_t>(value);
}

int64_t ParleyReader::Int64()
{
    if (!Need(8))
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | m_Bytes[m_Offset + i];
    m_Offset += 8;
    return static_cast<int64_t>(value);
}

// Replaces what `out` held, and leaves it untouched on failure. The length is checked before the
// copy, so a false length cannot cause a large allocation.
bool ParleyReader::Raw(size_t length, ParleyBytes* out)
{
    if (!Need(length))
        return false;
    out->assign(m_Bytes + m_Offset, m_Bytes + m_Offset + length);
    m_Offset += length;
    return true;
}

bool ParleyReader::Skip(size_t length)
{
    if (!Need(length))
        return false;
    m_Offset += length;
    return true;
}

namespace
{
// The largest count a signed 16-bit field can carry.
const int kMaxShortCount = 32767;

// Kinds a dictionary may declare for its keys or values. Both 0 and '*' stand for any kind; 'v' is
// not accepted as a declared kind, though a vector can still appear where the kind is left open.
bool IsDeclaredKindCode(uint8_t code)
{
    switch (code)
    {
    case 0:
    case '*':
    case 'o':
    case 'b':
    case 'k':
    case 'i':
    case 'l':
    case 'f':
    case 'd':
    case 's':
    case 'x':
    case 'y':
    case 'h':
    case 'D':
    case 'e':
    case 'q':
    case 'p':
    case 'a':
    case 'n':
    case 'z':
    case 'c':
        return true;
    default:
        return false;
    }
}

// The same kinds without 0 and '*': elements of a typed array carry no code of their own, so their
// kind must be known.
bool IsTypedArrayElementCode(uint8_t code)
{
    switch (code)
    {
    case 'o':
    case 'b':
    case 'k':
    case 'i':
    case 'l':
    case 'f':
    case 'd':
    case 's':
    case 'x':
    case 'y':
    case 'h':
    case 'D':
    case 'e':
    case 'q':
    case 'p':
    case 'a':
    case 'n':
    case 'z':
    case 'c':
        return true;
    default:
        return false;
    }
}

bool IsAnyKind(uint8_t code)
{
    return code == 0 || code == '*';
}

std::string CodeText(uint8_t code)
{
    char text[8];
    snprintf(text, sizeof(text), "0x%02X", code);
    return text;
}

// Reading state of one message: the depth of the container being read and the values so far.
class ValueReader
{
public:
    explicit ValueReader(ParleyReader& reader)
        : m_Reader(reader)
    {
    }

    // The failure test comes before Body because a failed Byte returns 0, which Body would take
    // for a null value.
    bool Typed(ParleyValue* value)
    {
        const uint8_t code = m_Reader.Byte();
        return !m_Reader.Failed() && Body(code, value);
    }

    bool Body(uint8_t code, ParleyValue* value);
    bool Parameters(ParleyParameters* parameters);

private:
    // Tests a count against what is left of the value budget before room is made for the elements.
    // It spends nothing itself; Body adds one for each value it reads.
    bool Count(int count)
    {
        if (count < 0)
            return m_Reader.Fail("negative count");
        if (m_Values + count > kParleyMaxValuesPerMessage)
            return m_Reader.Fail("more than 100000 values");
        return true;
    }
    // A count whose elements need at least `minimum` bytes each cannot exceed what is left.
    bool Fits(int64_t count, size_t minimum)
    {
        // Callers run Count first, so no negative number reaches the cast. For example, 5 integers
        // need 20 bytes and are refused when 12 remain.
        if (static_cast<uint64_t>(count) * minimum > m_Reader.Remaining())
            return m_Reader.Fail("count past the end");
        return true;
    }
    bool String(std::string* text);
    bool Bytes(ParleyBytes* bytes);
    bool Hashtable(ParleyValue* value);
    bool Dictionary(ParleyValue* value);
    bool Vector(ParleyValue* value);
    bool ObjectArray(ParleyValue* value);
    bool TypedArray(ParleyValue* value);
    bool Custom(ParleyValue* value);
    bool Record(uint8_t code, ParleyValue* value);
    // Where the kind is left open, each element brings its own type code; where it is declared,
    // only the bare body follows.
    bool Element(uint8_t code, ParleyValue* value)
    {
        return IsAnyKind(code) ? Typed(value) : Body(code, value);
    }

    ParleyReader& m_Reader;
    int m_Depth = 0;
    int m_Values = 0;
};

// The length counts bytes, not characters, and the bytes are taken as they are, embedded zeros
// included. A length of 0 gives an empty string.
bool ValueReader::String(std::string* text)
{
    const int16_t length = m_Reader.Int16();
    if (length < 0)
        return m_Reader.Fail("negative string length");
    ParleyBytes bytes;
    if (!m_Reader.Raw(static_cast<size_t>(length), &bytes))
        return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool ValueReader::Bytes(ParleyBytes* bytes)
{
    const int32_t length = m_Reader.Int32();
    if (length < 0)
        return m_Reader.Fail("negative byte array length");
    return m_Reader.Raw(static_cast<size_t>(length), bytes);
}

// Reads what follows a type code and is the hub of the recursion: containers come back here for
// each element, directly or through Typed. Every call spends one value of the budget, nulls
// included, so deep or wide data draws on one common limit.
bool ValueReader::Body(uint8_t code, ParleyValue* value)
{
    if (++m_Values > kParleyMaxValuesPerMessage)
        return m_Reader.Fail("more than 100000 values");
    *value = ParleyValue();
    // Both null codes are stored as '*', so IsNull and comparison need to know only one.
    value->code = code == 0 ? '*' : code;
    switch (code)
    {
    case 0:
    case '*':
        return true;
    case 'b':
        value->integer = m_Reader.Byte();
        break;
    case 'o':
        // Any non-zero byte counts as true and is stored as 1, so it compares equal to
        // Boolean(true).
        value->integer = m_Reader.Byte() != 0 ? 1 : 0;
        break;
    case 'k':
        value->integer = m_Reader.Int16();
        break;
    case 'i':
        value->integer = m_Reader.Int32();
        break;
    case 'l':
        value->integer = m_Reader.Int64();
        break;
    case 'f':
    {
        // The bit pattern is copied, not converted as a number: 3F 80 00 00 becomes 1.0.
        const uint32_t bits = static_cast<uint32_t>(m_Reader.Int32());
        float number;
        memcpy(&number, &bits, sizeof(number));
        value->real = number;
        break;
    }
    case 'd':
    {
        const uint64_t bits = static_cast<uint64_t>(m_Reader.Int64());
        memcpy(&value->real, &bits, sizeof(value->real));
        break;
    }
    case 's':
        // Makes the text present before it is filled, which keeps an empty string distinct from an
        // absent one.
        value->text.emplace();
        return String(&*value->text);
    case 'a':
    {
        const int16_t count = m_Reader.Int16();
        // Each string needs at least its 2-byte length, so this bounds the resize below by the
        // bytes really received.
        if (!Count(count) || !Fits(count, 2))
            return false;
        value->strings.resize(count);
        for (std::string& text : value->strings)
        {
            if (!String(&text))
                return false;
        }
        break;
    }
    case 'x':
        return Bytes(&value->bytes);
    case 'n':
    {
        const int32_t count = m_Reader.Int32();
        if (!Count(count) || !Fits(count, 4))
            return false;
        value->integers.resize(count);
        // Fits has shown that count times 4 bytes remain, so these reads cannot run out.
        for (int32_t& number : value->integers)
            number = m_Reader.Int32();
        break;
    }
    case 'h':
    case 'D':
    case 'v':
    case 'z':
    case 'y':
    case 'e':
    case 'q':
    case 'p':
    {
        // Bounds the recursion and with it the stack. The early return leaves the depth raised,
        // which does no harm as the reader has failed for good.
        if (++m_Depth > kParleyMaxNesting)
            return m_Reader.Fail("nesting over 32");
        bool read = false;
        if (code == 'h')
            read = Hashtable(value);
        else if (code == 'D')
            read = Dictionary(value);
        else if (code == 'v')
            read = Vector(value);
        else if (code == 'z')
            read = ObjectArray(value);
        else if (code == 'y')
            read = TypedArray(value);
        else
            read = Record(code, value);
        --m_Depth;
        return read;
    }
    case 'c':
        return Custom(value);
    default:
        return m_Reader.Fail("unknown type code " + CodeText(code));
    }
    // The plain number cases do not test their own reads; a short one left a zero and is reported
    // here.
    return !m_Reader.Failed();
}

// The count is of entries, not of values: 2 entries are 4 typed values, each with at least a type
// code, hence 2 bytes as the minimum per entry. A repeated key is accepted; Set gives it the later
// value in the earlier place.
bool ValueReader::Hashtable(ParleyValue* value)
{
    const int16_t count = m_Reader.Int16();
    if (!Count(count) || !Fits(count, 2))
        return false;
    for (int i = 0; i < count; ++i)
    {
        ParleyValue key;
        ParleyValue item;
        if (!Typed(&key) || !Typed(&item))
            return false;
        value->Set(key, item);
    }
    return true;
}

bool ValueReader::Dictionary(ParleyValue* value)
{
    const uint8_t keyCode = m_Reader.Byte();
    const uint8_t valueCode = m_Reader.Byte();
    const int16_t count = m_Reader.Int16();
    // Must come before the kind test: a failed read gives 0, which passes as any kind, and with a
    // count of 0 the dictionary would be reported as read.
    if (m_Reader.Failed())
        return false;
    if (!IsDeclaredKindCode(keyCode) || !IsDeclaredKindCode(valueCode))
        return m_Reader.Fail("unknown dictionary kind code " +
                             CodeText(IsDeclaredKindCode(keyCode) ? valueCode : keyCode));
    // Every kind takes at least one byte here, counting the type code of an open kind, so one byte
    // per entry is a loose but valid lower bound.
    if (!Count(count) || !Fits(count, 1))
        return false;
    // Stores an open kind as 0 whichever code announced it. A dictionary read with '*' is
    // therefore written back with 0.
    value->keyCode = IsAnyKind(keyCode) ? 0 : keyCode;
    value->valueCode = IsAnyKind(valueCode) ? 0 : valueCode;
    for (int i = 0; i < count; ++i)
    {
        ParleyValue key;
        ParleyValue item;
        if (!Element(keyCode, &key) || !Element(valueCode, &item))
            return false;
        // Unlike a hashtable, a dictionary refuses a repeated key. Since the key is now known to
        // be absent, the pair is appended directly instead of through Set, which would search
        // again.
        if (value->Find(key) != nullptr)
            return m_Reader.Fail("duplicate dictionary key");
        value->items.push_back(std::move(key));
        value->items.push_back(std::move(item));
    }
    return true;
}

// One type code is shared by all elements and follows the count. There is no Fits test because a
// shared null code gives elements that take no bytes at all; Count alone limits the resize.
bool ValueReader::Vector(ParleyValue* value)
{
    const int16_t count = m_Reader.Int16();
    if (!Count(count))
        return false;
    // An empty vector ends at its count: no element code follows, and reading one would eat the
    // first byte of the next value.
    if (count == 0)
        return true;
    const uint8_t code = m_Reader.Byte();
    if (m_Reader.Failed())
        return false;
    value->items.resize(count);
    for (ParleyValue& element : value->items)
    {
        if (!Body(code, &element))
            return false;
    }
    return true;
}

// Every element carries its own type code, so kinds may be mixed and one byte each is the least
// they can take.
bool ValueReader::ObjectArray(ParleyValue* value)
{
    const int16_t count = m_Reader.Int16();
    if (!Count(count) || !Fits(count, 1))
        return false;
    value->items.resize(count);
    for (ParleyValue& element : value->items)
    {
        if (!Typed(&element))
            return false;
    }
    return true;
}

// Layout is count, element code, then bare bodies: two integers are 00 02, 'i' and 8 bytes. Null
// is not an allowed element kind, so each element takes at least one byte and Fits applies, unlike
// in Vector.
bool ValueReader::TypedArray(ParleyValue* value)
{
    const int16_t count = m_Reader.Int16();
    const uint8_t code = m_Reader.Byte();
    if (m_Reader.Failed())
        return false;
    if (!IsTypedArrayElementCode(code))
        return m_Reader.Fail("unknown array element code " + CodeText(code));
    if (!Count(count) || !Fits(count, 1))
        return false;
    value->keyCode = code;
    // Custom elements share one custom code, sent once ahead of them; each element is then only a
    // length and its bytes.
    if (code == 'c')
        value->valueCode = m_Reader.Byte();
    value->items.resize(count);
    for (ParleyValue& element : value->items)
    {
        if (code == 'c')
        {
            const int16_t length = m_Reader.Int16();
            if (length < 0)
                return m_Reader.Fail("negative custom length");
            element.code = 'c';
            // Copied into every element so that each equals the same custom value read on its own.
            element.keyCode = value->valueCode;
            if (!m_Reader.Raw(static_cast<size_t>(length), &element.bytes))
                return false;
        }
        else if (!Body(code, &element))
            return false;
    }
    return true;
}

// The payload is kept as raw bytes under its custom code and is not interpreted, so it adds no
// nesting.
bool ValueReader::Custom(ParleyValue* value)
{
    value->keyCode = m_Reader.Byte();
    const int16_t length = m_Reader.Int16();
    if (m_Reader.Failed())
        return false;
    if (length < 0)
        return m_Reader.Fail("negative custom length");
    return m_Reader.Raw(static_cast<size_t>(length), &value->bytes);
}

// Reads a request, response or event nested as a value. Only 'p' has a return code and a debug
// message between its code and its parameters. It uses this same reader for the parameters, so
// nested records draw on the message's one budget.
bool ValueReader::Record(uint8_t code, ParleyValue* value)
{
    value->integer = m_Reader.Byte();
    if (code == 'p')
    {
        value->returnCode = m_Reader.Int16();
        ParleyValue message;
        if (!Typed(&message))
            return false;
        // A null message leaves the text absent; any kind other than string or null ends the read.
        if (message.code == 's')
            value->text = message.text;
        else if (!message.IsNull())
            return m_Reader.Fail("debug message not a string");
    }
    ParleyParameters parameters;
    if (!Parameters(&parameters))
        return false;
    // The table is flattened into alternating byte keys and values, the form ParametersOf expects
    // when writing. Going through ParleyParameters first has already merged repeated keys.
    for (const auto& entry : parameters.Entries())
    {
        value->items.push_back(ParleyValue::Byte(entry.first));
        value->items.push_back(entry.second);
    }
    return true;
}

// Keys are bare bytes without a type code, while values are typed, so an entry takes at least 2
// bytes. A repeated key keeps its first place and takes the last value.
bool ValueReader::Parameters(ParleyParameters* parameters)
{
    const int16_t count = m_Reader.Int16();
    if (!Count(count) || !Fits(count, 2))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t key = m_Reader.Byte();
        ParleyValue value;
        if (m_Reader.Failed() || !Typed(&value))
            return false;
        parameters->Set(key, value);
    }
    return true;
}

// Writing: the mirror of the reader, refusing what the encoding cannot hold.
class ValueWriter
{
public:
    ValueWriter(ParleyWriter& writer, std::string* error)
        : m_Writer(writer)
        , m_Error(error)
    {
    }

    // The code is written before the body is checked, so a refused value has already left bytes in
    // the writer.
    bool Typed(const ParleyValue& value)
    {
        m_Writer.Byte(value.code);
        return Body(value);
    }
    bool Body(const ParleyValue& value);
    bool Parameters(const ParleyParameters& parameters);
    bool ParametersOf(const ParleyValue& record);

private:
    bool Fail(const std::string& reason)
    {
        if (m_Error != nullptr)
            *m_Error = reason;
        return false;
    }
    // Checks before it writes. A count of 32768 would turn into -32768 in 16 bits, which the
    // reader refuses as negative. String and custom lengths use it too, so there the limit is in
    // bytes.
    bool ShortCount(size_t count)
    {
        if (count > kMaxShortCount)
            return Fail("more than 32767 elements");
        m_Writer.Int16(static_cast<int16_t>(count));
        return true;
    }
    bool String(const std::string& text)
    {
        if (!ShortCount(text.size()))
            return false;
        m_Writer.Raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return true;
    }
    bool Element(uint8_t declared, const ParleyValue& value)
    {
        if (declared == 0)
            return Typed(value);
        // The element's own code is not sent, so a value of another kind would be read back with
        // the wrong layout. This also refuses null where a kind is declared.
        if (value.code != declared)
            return Fail("element of another kind than declared");
        return Body(value);
    }
    bool TypedArray(const ParleyValue& value);

    ParleyWriter& m_Writer;
    std::string* m_Error;
};

// Writes everything after the type code, in the layout ValueReader::Body reads; a change to one
// side needs the same change to the other.
bool ValueWriter::Body(const ParleyValue& value)
{
    switch (value.code)
    {
    case '*':
        return true;
    case 'b':
    case 'o':
        // Only the low byte is written. Values made by Byte() or Boolean() fit already; an integer
        // of 300 set by hand would go out as 44.
        m_Writer.Byte(static_cast<uint8_t>(value.integer));
        return true;
    case 'k':
        m_Writer.Int16(static_cast<int16_t>(value.integer));
        return true;
    case 'i':
        m_Writer.Int32(static_cast<int32_t>(value.integer));
        return true;
    case 'l':
        m_Writer.Int64(value.integer);
        return true;
    case 'f':
    {
        const float number = static_cast<float>(value.real);
        uint32_t bits;
        memcpy(&bits, &number, sizeof(bits));
        m_Writer.Int32(static_cast<int32_t>(bits));
        return true;
    }
    case 'd':
    {
        uint64_t bits;
        memcpy(&bits, &value.real, sizeof(bits));
        m_Writer.Int64(static_cast<int64_t>(bits));
        return true;
    }
    case 's':
        // An absent text is written as an empty string, 00 00, and so reads back as present but
        // empty.
        return String(value.text.value_or(""));
    case 'a':
        if (!ShortCount(value.strings.size()))
            return false;
        for (const std::string& text : value.strings)
        {
            if (!String(text))
                return false;
        }
        return true;
    case 'x':
        // Byte and integer arrays have a 32-bit length, so the 32767 limit on the other containers
        // does not apply to them.
        m_Writer.Int32(static_cast<int32_t>(value.bytes.size()));
        m_Writer.Raw(value.bytes);
        return true;
    case 'n':
        m_Writer.Int32(static_cast<int32_t>(value.integers.size()));
        for (int32_t number : value.integers)
            m_Writer.Int32(number);
        return true;
    case 'h':
        if (!ShortCount(value.EntryCount()))
            return false;
        // The count above is of entries, while this loop runs over keys and values alike: 3
        // entries give a count of 3 and 6 typed values. It relies on `items` holding whole pairs,
        // which Set keeps up.
        for (const ParleyValue& item : value.items)
        {
            if (!Typed(item))
                return false;
        }
        return true;
    case 'D':
        m_Writer.Byte(value.keyCode);
        m_Writer.Byte(value.valueCode);
        if (!ShortCount(value.EntryCount()))
            return false;
        for (size_t i = 0; i + 1 < value.items.size(); i += 2)
        {
            if (!Element(value.keyCode, value.items[i]) ||
                !Element(value.valueCode, value.items[i + 1]))
                return false;
        }
        return true;
    case 'v':
        if (!ShortCount(value.items.size()))
            return false;
        // Matches the reader, which expects no element code after a count of 0.
        if (value.items.empty())
            return true;
        // The first element sets the code shared by all. Later elements must have that same code,
        // or Element refuses them.
        if (value.items.front().IsNull())
            return Fail("a vector cannot hold null");
        m_Writer.Byte(value.items.front().code);
        for (const ParleyValue& element : value.items)
        {
            if (!Element(value.items.front().code, element))
                return false;
        }
        return true;
    case 'z':
        if (!ShortCount(value.items.size()))
            return false;
        for (const ParleyValue& element : value.items)
        {
            if (!Typed(element))
                return false;
        }
        return true;
    case 'y':
        return TypedArray(value);
    case 'c':
        m_Writer.Byte(value.keyCode);
        if (!ShortCount(value.bytes.size()))
            return false;
        m_Writer.Raw(value.bytes);
        return true;
    case 'e':
    case 'q':
        m_Writer.Byte(static_cast<uint8_t>(value.integer));
        return ParametersOf(value);
    case 'p':
        m_Writer.Byte(static_cast<uint8_t>(value.integer));
        m_Writer.Int16(value.returnCode);
        // An empty message is written as null, just like an absent one, so the difference is lost
        // on a round trip.
        if (value.text && !value.text->empty())
        {
            m_Writer.Byte('s');
            if (!String(*value.text))
                return false;
        }
        else
            m_Writer.Byte('*');
        return ParametersOf(value);
    default:
        return Fail("no encoding for type code " + CodeText(value.code));
    }
}

// The declared kind comes from keyCode, not from the first element, so an empty typed array still
// keeps its kind on the wire.
bool ValueWriter::TypedArray(const ParleyValue& value)
{
    if (!IsTypedArrayElementCode(value.keyCode))
        return Fail("no encoding for array element code " + CodeText(value.keyCode));
    if (!ShortCount(value.items.size()))
        return false;
    m_Writer.Byte(value.keyCode);
    if (value.keyCode == 'c')
        m_Writer.Byte(value.valueCode);
    for (const ParleyValue& element : value.items)
    {
        if (element.code != value.keyCode)
            return Fail("element of another kind than declared");
        // Ordinary elements are bare bodies. Custom ones skip Body, which would repeat the custom
        // code already written once for the whole array.
        if (value.keyCode != 'c')
        {
            if (!Body(element))
                return false;
            continue;
        }
        if (!ShortCount(element.bytes.size()))
            return false;
        m_Writer.Raw(element.bytes);
    }
    return true;
}

// Writes the parameters of a nested record from its flattened items, in the same layout as
// Parameters. Keys go out without a type code, so one that is not a byte could not be told apart
// by the reader and is refused.
bool ValueWriter::ParametersOf(const ParleyValue& record)
{
    if (!ShortCount(record.EntryCount()))
        return false;
    for (size_t i = 0; i + 1 < record.items.size(); i += 2)
    {
        if (record.items[i].code != 'b')
            return Fail("parameter key not a byte");
        m_Writer.Byte(static_cast<uint8_t>(record.items[i].integer));
        if (!Typed(record.items[i + 1]))
            return false;
    }
    return true;
}

// Entries leave in their stored order. Keys cannot repeat here, because ParleyParameters::Set
// replaces an existing one.
bool ValueWriter::Parameters(const ParleyParameters& parameters)
{
    if (!ShortCount(parameters.Count()))
        return false;
    for (const auto& entry : parameters.Entries())
    {
        m_Writer.Byte(entry.first);
        if (!Typed(entry.second))
            return false;
    }
    return true;
}

// Ends the reading of a whole message, whose payload must be used up exactly: leftover bytes count
// as a failure. They are tested only when nothing failed earlier, as a reader that stopped midway
// naturally has bytes left.
bool FinishRead(ParleyReader& reader, std::string* error)
{
    if (!reader.Failed() && reader.Remaining() != 0)
        reader.Fail("bytes after the parameter table");
    if (reader.Failed() && error != nullptr)
        *error = reader.Error();
    return !reader.Failed();
}

void WriteDebugMessage(ParleyWriter& writer, const std::optional<std::string>& message)
{
    // Follows the same rule as a nested response: absent and empty messages both become null.
    if (!message || message->empty())
    {
        writer.Byte('*');
        return;
    }
    ParleyValue text = ParleyValue::String(*message);
    std::string ignored;
    ValueWriter(writer, &ignored).Typed(text);
}
} // namespace

bool ParleyValueCodec::Write(ParleyWriter& writer, const ParleyValue& value, std::string* error)
{
    return ValueWriter(writer, error).Typed(value);
}

// Each call makes a new ValueReader, so depth and value count start from zero, whatever was read
// from this reader before.
bool ParleyValueCodec::Read(ParleyReader& reader, ParleyValue* value)
{
    return ValueReader(reader).Typed(value);
}

bool ParleyValueCodec::WriteParameters(ParleyWriter& writer, const ParleyParameters& parameters,
                                       std::string* error)
{
    return ValueWriter(writer, error).Parameters(parameters);
}

bool ParleyValueCodec::ReadParameters(ParleyReader& reader, ParleyParameters* parameters)
{
    return ValueReader(reader).Parameters(parameters);
}

// Checks the two bytes in front of each payload: a prefix, then the type in the low seven bits
// with the encryption flag beside it. Here `error` must not be null, unlike in the payload
// readers. The header is filled before the type is judged, so an unknown type still leaves its
// number there.
bool ParleyMessageCodec::ReadHeader(const ParleyBytes& message, ParleyMessageHeader* header,
                                    std::string* error)
{
    if (message.size() < 2)
    {
        *error = "message shorter than its header";
        return false;
    }
    if (message[0] != kParleyMessagePrefix && message[0] != kParleyMessageAltPrefix)
    {
        *error = "message prefix " + CodeText(message[0]);
        return false;
    }
    header->type = message[1] & 0x7F;
    header->encrypted = (message[1] & kParleyEncryptedBit) != 0;
    switch (header->type)
    {
    case kParleyMessageInit:
    case kParleyMessageInitResponse:
    case kParleyMessageOperation:
    case kParleyMessageOperationResponse:
    case kParleyMessageEvent:
    case kParleyMessageInternalOperation:
    case kParleyMessageInternalResponse:
        return true;
    default:
        *error = "message type " + std::to_string(header->type);
        return false;
    }
}

// The flag is only set, not acted on: the payload is copied unchanged, so it must already be in
// the form the flag announces.
ParleyBytes ParleyMessageCodec::Build(uint8_t type, bool encrypted, const ParleyBytes& payload)
{
    ParleyBytes message;
    message.reserve(payload.size() + 2);
    message.push_back(kParleyMessagePrefix);
    message.push_back(static_cast<uint8_t>(type | (encrypted ? kParleyEncryptedBit : 0)));
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

bool ParleyMessageCodec::WriteRequest(ParleyWriter& writer, const ParleyOperationRequest& request,
                                      std::string* error)
{
    writer.Byte(request.code);
    return ValueWriter(writer, error).Parameters(request.parameters);
}

// The order is fixed: code, return code, debug message, parameters. ReadResponse takes the fields
// in that same order.
bool ParleyMessageCodec::WriteResponse(ParleyWriter& writer,
                                       const ParleyOperationResponse& response, std::string* error)
{
    writer.Byte(response.code);
    writer.Int16(response.returnCode);
    WriteDebugMessage(writer, response.debugMessage);
    return ValueWriter(writer, error).Parameters(response.parameters);
}

bool ParleyMessageCodec::WriteEvent(ParleyWriter& writer, const ParleyEvent& event,
                                    std::string* error)
{
    writer.Byte(event.code);
    return ValueWriter(writer, error).Parameters(event.parameters);
}

// Results of the single reads are ignored because the reader remembers a failure and FinishRead
// reports it. Parameters are added to those already in `request`, so pass a fresh one; after a
// failure it may be partly filled.
bool ParleyMessageCodec::ReadRequest(const uint8_t* payload, size_t length,
                                     ParleyOperationRequest* request, std::string* error)
{
    ParleyReader reader(payload, length);
    request->code = reader.Byte();
    ValueReader(reader).Parameters(&request->parameters);
    return FinishRead(reader, error);
}

bool ParleyMessageCodec::ReadResponse(const uint8_t* payload, size_t length,
                                      ParleyOperationResponse* response, std::string* error)
{
    ParleyReader reader(payload, length);
    response->code = reader.Byte();
    response->returnCode = reader.Int16();
    // One ValueReader serves both the debug message and the parameters, so they count against the
    // same value budget.
    ValueReader values(reader);
    ParleyValue message;
    if (values.Typed(&message))
    {
        if (message.code == 's')
            response->debugMessage = message.text;
        else if (!message.IsNull())
            reader.Fail("debug message not a string");
    }
    // A refused debug message ends the read here. A null one leaves debugMessage as the caller had
    // it, which is another reason to pass a fresh response.
    if (!reader.Failed())
        values.Parameters(&response->parameters);
    return FinishRead(reader, error);
}

bool ParleyMessageCodec::ReadEvent(const uint8_t* payload, size_t length, ParleyEvent* event,
                                   std::string* error)
{
    ParleyReader reader(payload, length);
    event->code = reader.Byte();
    ValueReader(reader).Parameters(&event->parameters);
    return FinishRead(reader, error);
}

// Builds a message of fixed size: 9 leading bytes, a 32-byte field for the id, then zeros.
ParleyBytes ParleyMessageCodec::BuildInit(const std::string& applicationId)
{
    ParleyBytes message = {
        kParleyMessagePrefix, kParleyMessageInit, 0x01, 0x06, 0x01, 0x03, 0x00, 0x00, 0x07};
    // The id field always takes 32 bytes: a 5-character id is followed by 27 zeros, and a
    // 36-character one loses its last 4.
    for (size_t i = 0; i < 32; ++i)
        message.push_back(i < applicationId.size() ? static_cast<uint8_t>(applicationId[i]) : 0);
    message.resize(kParleyInitMessageSize, 0);
    return message;
}
