#include "Runtime/Network/MasterServerInterface.h"

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return nullptr;
}
