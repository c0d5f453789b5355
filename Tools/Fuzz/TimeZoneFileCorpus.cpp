#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Writes the seed inputs of the time zone fuzzer into the folder given as the only argument:
// compiled zone files of the database (after a 0 byte) and TZ rule texts (after a 1 byte).

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    std::vector<std::string> seeds;
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "UTC"})
    {
        std::ifstream in(std::string("/usr/share/zoneinfo/") + zone, std::ios::binary);
        seeds.push_back(std::string(1, '\0') + std::string(std::istreambuf_iterator<char>(in), {}));
    }
    for (const char* rule : {"CET-1CEST,M3.5.0,M10.5.0/3", "<+0330>-3:30", "EST5EDT",
                             "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "XXX3YYY,J60/0,300/25"})
        seeds.push_back(std::string(1, '\1') + rule);
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::ofstream file(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        file << seeds[i];
        if (!file)
            return 1;
    }
    return 0;
}
