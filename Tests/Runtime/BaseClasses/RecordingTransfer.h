#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A transfer of the tests that plays each of the four kinds the way the transfer framework will:
// it records every field it is handed (dotted path, flags), keeps written values in order in a
// plain list, reads them back from such a list, or hands instance IDs to a map as the remap kind
// does. Values are kept as text. Only the field types the object model transfers are understood.
class RecordingTransfer
{
public:
    enum Kind
    {
        kWrite,
        kRead,
        kRemap,
        kDescribe,
    };
    struct Field
    {
        std::string path;
        int flags;
    };

    explicit RecordingTransfer(Kind kind, int options = 0)
        : m_Kind(kind)
        , m_Options(options)
    {
    }

    bool IsReading() const { return m_Kind == kRead; }
    bool IsWriting() const { return m_Kind == kWrite; }
    bool IsRemapPPtrTransfer() const { return m_Kind == kRemap; }
    bool IsReadingPPtr() const { return m_WriteBack; }
    int GetFlags() const { return m_Options; }
    void SetVersion(int version) { m_Version = version; }
    void Align() {}

    int GetNewInstanceIDforOldInstanceID(int instanceID)
    {
        remappedIDs.push_back(instanceID);
        std::map<int, int>::const_iterator found = remap.find(instanceID);
        return found == remap.end() ? instanceID : found->second;
    }

    template <class T>
    void Transfer(T& value, const char* name, int flags = 0)
    {
        m_Path.push_back(name);
        fields.push_back(Field{JoinedPath(), flags});
        TransferValue(value);
        m_Path.pop_back();
    }

    std::vector<Field> fields;
    std::vector<std::string> values;
    std::map<int, int> remap;
    std::vector<int> remappedIDs;
    int version() const { return m_Version; }
    void SetWriteBack(bool writeBack) { m_WriteBack = writeBack; }
    // The flags of the field at that path; -1 when it was not transferred.
    int FlagsOf(const std::string& path) const
    {
        for (const Field& field : fields)
            if (field.path == path)
                return field.flags;
        return -1;
    }
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const Field& field : fields)
            paths.push_back(field.path);
        return paths;
    }

private:
    template <class T>
    struct IsVector : std::false_type
    {
    };
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type
    {
    };
    template <class T>
    struct IsPair : std::false_type
    {
    };
    template <class A, class B>
    struct IsPair<std::pair<A, B>> : std::true_type
    {
    };
    template <class T>
    struct IsString : std::false_type
    {
    };
    template <class C, class Tr, class A>
    struct IsString<std::basic_string<C, Tr, A>> : std::true_type
    {
    };

    template <class T>
    void TransferValue(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
            TransferScalar(value);
        else if constexpr (IsString<T>::value)
            TransferString(value);
        else if constexpr (IsVector<T>::value)
        {
            int size = static_cast<int>(value.size());
            Transfer(size, "size");
            if (IsReading())
                value.resize(size);
            for (typename T::value_type& element : value)
                Transfer(element, "data");
        }
        else if constexpr (IsPair<T>::value)
        {
            Transfer(value.first, "first");
            Transfer(value.second, "second");
        }
        else
            value.Transfer(*this);
    }

    template <class T>
    void TransferScalar(T& value)
    {
        if (m_Kind == kWrite)
            values.push_back(std::to_string(static_cast<long long>(value)));
        else if (m_Kind == kRead)
            value = static_cast<T>(std::stoll(values[m_ReadPosition++]));
    }

    template <class T>
    void TransferString(T& value)
    {
        if (m_Kind == kWrite)
            values.push_back(std::string(value.c_str()));
        else if (m_Kind == kRead)
            value = values[m_ReadPosition++].c_str();
    }

    std::string JoinedPath() const
    {
        std::string path;
        for (const std::string& part : m_Path)
            path += (path.empty() ? "" : ".") + part;
        return path;
    }

    Kind m_Kind;
    int m_Options;
    int m_Version = 0;
    bool m_WriteBack = false;
    size_t m_ReadPosition = 0;
    std::vector<std::string> m_Path;
};
