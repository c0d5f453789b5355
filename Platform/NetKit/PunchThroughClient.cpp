#include "Platform/NetKit/PunchThroughClient.h"

namespace NetKit
{
bool PunchThroughClient::OpenNAT(PeerGUID, SystemAddress)
{
    return false;
}
} // namespace NetKit
