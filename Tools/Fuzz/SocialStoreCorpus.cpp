#include <fstream>
#include <string>
#include <vector>

// Writes the seed inputs of the social store fuzzer into the folder given as the only argument:
// each file kind whole, with damaged lines among the good ones. The first byte picks the reader.

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    const std::vector<std::string> seeds = {
        std::string(1, '\0') + "demo.board\tL:1\tAnn\t1234\t1700000000\nbad\tline\n"
                               "demo.board\tL:2\tBob\tx\t1\n",
        std::string(1, '\1') + "first\t50\t1700000000\nsecond\tnan\t1\nthird\t100\t-4\n",
        std::string(1, '\2') + "F:1\tFriend\nF:2\n",
        std::string(1, '\3') + "demo.board\tDemo scores\r\n\n",
        std::string(1, '\4') + "first\tFirst\tDone\tTo do\t10\t0\nsecond\tS\tA\tU\t-1\t2\n",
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
