#include "Tools/Fuzz/CredentialStoreFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed inputs of the credential store fuzzer into the folder given as the only
// argument: files sealed under the fuzzer's key with no, one and several values, one with a value
// sealed under another key, and a foreign file.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    const platform::CredentialKey key = FuzzCredentialKey();
    platform::CredentialKey otherKey = key;
    otherKey[0] ^= 1;
    const std::string other = platform::EncodeCredentials({{"token", "t"}}, otherKey);
    const std::vector<std::string> seeds = {
        platform::EncodeCredentials({}, key),
        platform::EncodeCredentials({{"PlayerPassword", "ada-secret-1"}}, key),
        platform::EncodeCredentials({{"a", ""}, {"b", std::string(300, 'v')}, {"c", "\n\0x"}}, key),
        platform::EncodeCredentials({{"PlayerPassword", "p"}}, key) + other.substr(5),
        "[prefs]\npassword=clear\n",
    };
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::ofstream file(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        file << seeds[i];
        if (!file)
            return 1;
    }
    return 0;
}
