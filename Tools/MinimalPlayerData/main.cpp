#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Tools/SerializedFileWriter/MinimalMainData.h"

#include <cstdio>

// vektu-minimal-data PATH: writes the least main data file the player starts from, until the
// data builder writes the demo's.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vektu-minimal-data PATH-OF-MAINDATA\n");
        return 2;
    }
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    return WriteMinimalMainData(argv[1]) ? 0 : 1;
}
