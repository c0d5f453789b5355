/*
 * Keeps named values in memory and in one file, each sealed with AES-256-GCM under a key held in a
 * second file. The constructor loads and decodes the store once, and lookups then read only the
 * map. A change goes to the map first, after which WriteLocked obtains or creates the key, encodes
 * the whole map afresh and passes the bytes to WriteFileAtomically. The public calls hold one
 * mutex while they touch the map or the key. Damage found on loading is logged, and the values
 * that still open are kept.
 */
#include "Platform/System/CredentialStore.h"

#include "Platform/System/AtomicFile.h"
#include "Platform/System/Folders.h"
#include "Runtime/File/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace platform
{
const char CredentialStore::kFileName[] = "Credentials";
const char CredentialStore::kKeyFileName[] = "credential-key";

namespace
{
// The last element is the number 1, not a character, and there is no terminator, so the size is 5.
const char kMagic[] = {'V', 'K', 'C', 'R', 1};
constexpr size_t kMagicSize = sizeof(kMagic);
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kMaximumNameSize = 1024;
constexpr size_t kMaximumValueSize = 64 * 1024;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on every return path of Seal and Open; a failed allocation shows
// up as a null pointer, which both check.
CipherContext NewContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

bool FillRandom(uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        // getrandom may be interrupted or return fewer bytes than asked, so the loop continues
        // from where it stopped.
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Writes the lowest byte first: 300 in 2 bytes becomes 0x2c, 0x01. Bits above the given byte count
// are dropped, so the value must fit.
void AppendLittleEndian(std::string* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Reads fields off the front of a file, refusing to pass its end.
class FieldReader
{
public:
    explicit FieldReader(const std::string& data)
        : m_Data(data)
    {
    }

    bool AtEnd() const { return m_Offset == m_Data.size(); }

    bool ReadNumber(int bytes, uint32_t* value)
    {
        // The offset never exceeds the size, so this subtraction cannot wrap; adding the count to
        // the offset instead could overflow.
        if (m_Data.size() - m_Offset < static_cast<size_t>(bytes))
            return false;
        *value = 0;
        // The cast to uint8_t stops bytes of 0x80 and above from being sign-extended into the
        // higher bits. 0x2c, 0x01 gives 44 + 256 = 300.
        for (int i = 0; i < bytes; ++i)
            *value |= static_cast<uint32_t>(static_cast<uint8_t>(m_Data[m_Offset + i])) << (8 * i);
        m_Offset += bytes;
        return true;
    }

    bool ReadBytes(size_t size, std::string* bytes)
    {
        if (m_Data.size() - m_Offset < size)
            return false;
        bytes->assign(m_Data, m_Offset, size);
        m_Offset += size;
        return true;
    }

private:
    // A reference, so the string must outlive the reader.
    const std::string& m_Data;
    size_t m_Offset = 0;
};

const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Appends one record to the output, and only after every cipher step has succeeded, so a failure
// adds no partial record.
bool Seal(const std::string& name, const std::string& value, const CredentialKey& key,
          std::string* record)
{
    // Each seal draws a new nonce, because using one twice with the same key breaks GCM's secrecy
    // and its protection against forgery.
    uint8_t nonce[kNonceSize];
    if (!FillRandom(nonce, sizeof(nonce)))
        return false;
    CipherContext context = NewContext();
    // GCM output is as long as its input, so no room for padding is needed.
    std::string sealed(value.size(), '\0');
    uint8_t tag[kTagSize];
    int length = 0;
    int finalLength = 0;
    uint8_t* out = reinterpret_cast<uint8_t*>(sealed.data());
    // The update with a null output feeds the name in as additional authenticated data: it is
    // stored readable, but a value moved under another name will not open. The second update
    // overwrites length, so out + length is the end of the sealed value.
    if (context == nullptr ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(name),
                          static_cast<int>(name.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length, Bytes(value),
                          static_cast<int>(value.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        return false;
    // The field order must match DecodeCredentials. A 5-byte name with a 3-byte value takes 2 + 5
    // + 12 + 4 + 3 + 16 = 42 bytes.
    AppendLittleEndian(record, static_cast<uint32_t>(name.size()), 2);
    record->append(name);
    record->append(reinterpret_cast<const char*>(nonce), kNonceSize);
    AppendLittleEndian(record, static_cast<uint32_t>(sealed.size()), 4);
    record->append(sealed);
    record->append(reinterpret_cast<const char*>(tag), kTagSize);
    return true;
}

// The tag is taken by value because OpenSSL wants a non-const pointer to it.
bool Open(const std::string& name, const std::string& nonce, const std::string& sealed,
          std::string tag, const CredentialKey& key, std::string* value)
{
    CipherContext context = NewContext();
    value->assign(sealed.size(), '\0');
    uint8_t* out = reinterpret_cast<uint8_t*>(value->data());
    int length = 0;
    int finalLength = 0;
    // The tag must be set before the final call, which is where it is checked. Until that succeeds
    // the decrypted bytes are unverified, so the caller may use the value only when this returns
    // true.
    return context != nullptr &&
           EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                              Bytes(nonce)) == 1 &&
           EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(name),
                             static_cast<int>(name.size())) == 1 &&
           EVP_DecryptUpdate(context.get(), out, &length, Bytes(sealed),
                             static_cast<int>(sealed.size())) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
           EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) == 1;
}

// Sets a file that others may read back to its owner only; false when it is not there.
bool KeepPrivate(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    // The mask covers the group and other permissions: 0644 leaves 044 and is tightened, 0600
    // leaves 0.
    if ((status.st_mode & 077) != 0)
    {
        WarningString("'" + path + "' was readable by others; it is now its owner's only");
        chmod(path.c_str(), 0600);
    }
    return true;
}

bool ValidEntry(const std::string& name, const std::string& value)
{
    return !name.empty() && name.size() <= kMaximumNameSize && value.size() <= kMaximumValueSize;
}
} // namespace

// An empty map still yields the 5 leading bytes, so an empty result can only mean that sealing
// failed.
std::string EncodeCredentials(const CredentialValues& values, const CredentialKey& key)
{
    std::string file(kMagic, kMagicSize);
    for (const auto& [name, value] : values)
        if (!Seal(name, value, key, &file))
            return std::string();
    return file;
}

// Returns true only when every record opens. On false the map may still hold values: those read
// before a damaged record, or those around one that failed its check.
bool DecodeCredentials(const std::string& file, const CredentialKey& key, CredentialValues* values,
                       std::string* problem)
{
    values->clear();
    if (file.size() < kMagicSize || file.compare(0, kMagicSize, kMagic, kMagicSize) != 0)
    {
        *problem = "not a credentials file";
        return false;
    }
    FieldReader reader(file);
    std::string header;
    reader.ReadBytes(kMagicSize, &header);
    bool whole = true;
    while (!reader.AtEnd())
    {
        uint32_t nameSize = 0;
        uint32_t valueSize = 0;
        std::string name, nonce, sealed, tag;
        // Sizes are checked before the bytes are read, so a damaged length cannot ask for a huge
        // string. Once a length is wrong the next record's start is unknown, so decoding stops
        // here.
        if (!reader.ReadNumber(2, &nameSize) || nameSize == 0 || nameSize > kMaximumNameSize ||
            !reader.ReadBytes(nameSize, &name) || !reader.ReadBytes(kNonceSize, &nonce) ||
            !reader.ReadNumber(4, &valueSize) || valueSize > kMaximumValueSize ||
            !reader.ReadBytes(valueSize, &sealed) || !reader.ReadBytes(kTagSize, &tag))
        {
            *problem =
                "a truncated or damaged record after " + std::to_string(values->size()) + " values";
            return false;
        }
        std::string value;
        // This record's bounds were sound, so the reader already stands at the next one and
        // decoding can go on.
        if (!Open(name, nonce, sealed, tag, key, &value))
        {
            if (whole)
                *problem = "a value that does not open with this install's key";
            whole = false;
            continue;
        }
        (*values)[name] = value;
    }
    return whole;
}

CredentialStore::CredentialStore(const std::string& storePath, const std::string& keyPath)
    : m_StorePath(storePath)
    , m_KeyPath(keyPath)
{
    Load();
}

// Without a data or a config folder the store gets empty paths and works in memory only.
CredentialStore& CredentialStore::GetStandard()
{
    // Never destroyed: late callers during shut-down still find it.
    static CredentialStore* standard = []
    {
        const std::string data = GetUserDataFolder();
        const std::string config = GetUserConfigFolder();
        if (data.empty() || config.empty())
            return new CredentialStore(std::string(), std::string());
        return new CredentialStore(data + "/" + kFileName, config + "/" + kKeyFileName);
    }();
    return *standard;
}

void CredentialStore::Load()
{
    // A store file that does not exist yet is normal and passes without a warning.
    if (m_StorePath.empty() || !KeepPrivate(m_StorePath))
        return;
    std::string file;
    if (!ReadStringFromFile(&file, m_StorePath))
    {
        WarningString("Could not read the credentials '" + m_StorePath +
                      "': " + std::strerror(errno) + "; starting without them");
        return;
    }
    // Loading never creates a key, since a new one could not open the existing values.
    if (!LoadKey(false))
    {
        WarningString("The credentials '" + m_StorePath +
                      "' cannot be opened: the key is missing or damaged; starting without them");
        return;
    }
    std::string problem;
    if (!DecodeCredentials(file, m_Key, &m_Values, &problem))
        WarningString("The credentials '" + m_StorePath + "' hold " + problem + "; keeping the " +
                      std::to_string(m_Values.size()) + " values that open");
}

// Reads the key file once and then serves the key from memory. A key file of any size but the
// expected one counts as missing.
bool CredentialStore::LoadKey(bool createMissing)
{
    if (m_HasKey)
        return true;
    std::string file;
    if (KeepPrivate(m_KeyPath) && ReadStringFromFile(&file, m_KeyPath) &&
        file.size() == kCredentialKeySize)
    {
        std::memcpy(m_Key.data(), file.data(), kCredentialKeySize);
        m_HasKey = true;
        return true;
    }
    if (!createMissing)
        return false;
    CredentialKey key;
    if (!FillRandom(key.data(), key.size()))
    {
        ErrorString("The credentials cannot be written: the system gave no random key");
        return false;
    }
    // The key reaches the disk before it is adopted, so no value is sealed with a key that was not
    // saved.
    if (!WriteFileAtomically(m_KeyPath,
                             std::string(reinterpret_cast<const char*>(key.data()), key.size())))
        return false;
    m_Key = key;
    m_HasKey = true;
    return true;
}

// The caller must hold m_Mutex; locking it here again would be an error, as std::mutex is not
// recursive.
bool CredentialStore::WriteLocked()
{
    // A store without a path has nothing to write, which counts as success.
    if (m_StorePath.empty())
        return true;
    if (!LoadKey(true))
        return false;
    const std::string file = EncodeCredentials(m_Values, m_Key);
    if (file.empty())
    {
        ErrorString("The credentials '" + m_StorePath + "' cannot be sealed");
        return false;
    }
    return WriteFileAtomically(m_StorePath, file);
}

bool CredentialStore::GetString(const std::string& name, std::string* value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(name);
    if (found == m_Values.end())
        return false;
    *value = found->second;
    return true;
}

bool CredentialStore::SetString(const std::string& name, const std::string& value)
{
    if (!ValidEntry(name, value))
    {
        ErrorString("A credential needs a name of 1 to 1024 bytes and a value of at most 64 KiB");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The map changes before the write, so after a failed write GetString still returns the new
    // value in this run.
    m_Values[name] = value;
    return WriteLocked();
}

bool CredentialStore::HasKey(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.count(name) != 0;
}

void CredentialStore::DeleteKey(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An unknown name changes nothing, so the file is not rewritten.
    if (m_Values.erase(name) != 0)
        WriteLocked();
}

void CredentialStore::DeleteAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.clear();
    // Leaves a store file with no records rather than removing it; the key is kept for later
    // values.
    WriteLocked();
}
} // namespace platform
