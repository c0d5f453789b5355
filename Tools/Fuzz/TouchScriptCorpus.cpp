#include <fstream>
#include <string>

// Writes the seed corpus of the touch script fuzzer into the folder given as the argument: the
// demo's script, and scripts that reach each field's checks, comments, blank lines, line ends and
// the limits of the numbers, and typed texts with quotes, comments and invalid UTF-8.

namespace
{
const char* const kSeeds[] = {
    "# The demo's tap.\nSecond 5 down 0 100 120\nSecond 7 up 0 100 120\n",
    "First 1 down 0 10 20\r\nFirst 2 move 0 12.5 -3e2\r\nFirst 3 up 0 12.5 -300 # lifted\r\n",
    "\n   \n\t# only comments\n#\n",
    "Level 2147483647 down 15 0 0\nLevel 1 up 0 1e38 -1e38\n",
    "Level 0 down 0 1 1\n",
    "Level 1 tap 0 1 1\n",
    "Level 1 down 16 1 1\n",
    "Level 1 down 0 nan inf\n",
    "Level 1 down 0 1\n",
    "Level 1 down 0 1 1 extra\n",
    "Level 99999999999 down 0 1 1\n",
    "Level -1 down -1 0x10 1,5\n",
    "Second 30 type \"Ada\"\nSecond 32 return\n",
    "L 1 type \"a # b \\\" c \\\\\" # comment\n",
    "L 1 type \"unterminated\n",
    "L 1 type \"\xC3\xA9\xFF\xED\xA0\x80\xF4\x90\x80\x80\xC3\"\n",
    "L 1 type \"x\" y\nL 1 return 2\n",
    "Boot +0 tap \"Options\"\nBoot +5 tap after \"Name\"\nBoot +1 type \"ada\"\n",
    "Boot 3 wait \"Menu: page Main\" 2.5\nBoot +2 backspace 3\nBoot +1 pause 0.5\nBoot +1 quit\n",
    "Boot + tap Options\nBoot +-1 wait \"x\" -1\nBoot 1 backspace 0\nBoot 1 pause inf\n",
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int index = 0;
    for (const char* seed : kSeeds)
    {
        std::ofstream file(std::string(argv[1]) + "/seed" + std::to_string(index++),
                           std::ios::binary);
        file << seed;
        if (!file)
            return 1;
    }
    return 0;
}
