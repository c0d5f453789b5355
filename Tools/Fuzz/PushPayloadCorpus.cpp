#include <fstream>
#include <string>
#include <vector>

// Writes the seed inputs of the push payload fuzzer into the folder given as the only argument:
// payloads of each alert form, custom keys of every kind, and refused shapes.

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    const std::vector<std::string> seeds = {
        R"({"aps":{"alert":"Hello","badge":3,"sound":"ping.wav"},"id":4294967296})",
        R"({"aps":{"alert":{"body":"B\u00e9","show-view":false}},"list":[1,2.5,true,null,"x"]})",
        R"({"nested":{"a":{"b":[[[{}]]]}},"e":-1.5e-3})",
        R"({"aps":"text"})",
        R"({"aps":{"badge":"3"}})",
        "[1,2,3]",
        "{\"bad\":\"\xC3\x28\"}",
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
