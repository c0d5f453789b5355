#pragma once

#include <cstdint>

// The numbers the server shares with the client: operation, parameter and event codes, the keys
// of the property tables, and the return codes. The return codes from 32755 up are the server's
// own; negative ones refuse an operation that is invalid as sent.
namespace ParleyOperation
{
constexpr uint8_t Echo = 1;
constexpr uint8_t JoinRandomGame = 225;
constexpr uint8_t JoinGame = 226;
constexpr uint8_t CreateGame = 227;
constexpr uint8_t LeaveLobby = 228;
constexpr uint8_t JoinLobby = 229;
constexpr uint8_t Authenticate = 230;
constexpr uint8_t GetProperties = 251;
constexpr uint8_t SetProperties = 252;
constexpr uint8_t RaiseEvent = 253;
constexpr uint8_t Leave = 254;
constexpr uint8_t Join = 255;
constexpr uint8_t KeyExchange = 0;
} // namespace ParleyOperation

namespace ParleyParameter
{
constexpr uint8_t ClientKey = 1;
constexpr uint8_t GameList = 222;
constexpr uint8_t Position = 223;
constexpr uint8_t ApplicationId = 224;
constexpr uint8_t MasterPeerCount = 227;
constexpr uint8_t GameCount = 228;
constexpr uint8_t PeerCount = 229;
constexpr uint8_t Address = 230;
constexpr uint8_t Code = 244;
constexpr uint8_t Data = 245;
constexpr uint8_t ReceiverGroup = 246;
constexpr uint8_t Cache = 247;
constexpr uint8_t GameProperties = 248;
constexpr uint8_t ActorProperties = 249;
constexpr uint8_t Broadcast = 250;
constexpr uint8_t Properties = 251;
constexpr uint8_t ActorList = 252;
constexpr uint8_t TargetActorNr = 253;
constexpr uint8_t ActorNr = 254;
constexpr uint8_t GameId = 255;
} // namespace ParleyParameter

namespace ParleyEventCode
{
constexpr uint8_t AppStats = 226;
constexpr uint8_t QueueState = 228;
constexpr uint8_t GameListUpdate = 229;
constexpr uint8_t GameList = 230;
constexpr uint8_t PropertiesChanged = 253;
constexpr uint8_t Leave = 254;
constexpr uint8_t Join = 255;
} // namespace ParleyEventCode

namespace ParleyGameProperty
{
constexpr uint8_t Removed = 251;
constexpr uint8_t PlayerCount = 252;
constexpr uint8_t IsOpen = 253;
constexpr uint8_t IsVisible = 254;
constexpr uint8_t MaxPlayers = 255;
} // namespace ParleyGameProperty

namespace ParleyReturnCode
{
constexpr int16_t Ok = 0;
constexpr int16_t NotAllowedNow = -1;
constexpr int16_t UnknownOperation = -2;
constexpr int16_t InvalidParameters = -3;
constexpr int16_t InvalidClientKey = 32757;
constexpr int16_t GameDoesNotExist = 32758;
constexpr int16_t EventCacheFull = 32759;
constexpr int16_t NoMatchFound = 32760;
constexpr int16_t ApplicationRefused = 32761;
constexpr int16_t TooManyRooms = 32762;
constexpr int16_t GameClosed = 32764;
constexpr int16_t GameFull = 32765;
constexpr int16_t GameIdAlreadyExists = 32766;
} // namespace ParleyReturnCode

// Caching options and receiver groups of a raised event.
constexpr uint8_t kParleyCacheNone = 0;
constexpr uint8_t kParleyCacheAdd = 4;
constexpr uint8_t kParleyCacheRemove = 6;
constexpr uint8_t kParleyReceiversOthers = 0;
constexpr uint8_t kParleyReceiversAll = 1;
constexpr uint8_t kParleyReceiversMasterClient = 2;

// Disconnect reasons in the reserved byte of a disconnect command.
constexpr uint8_t kParleyDisconnectByLogic = 1;
constexpr uint8_t kParleyDisconnectUserLimit = 3;
constexpr uint8_t kParleyDisconnectPlain = 4;

// Bounds that keep what one client can make the server hold finite.
constexpr int kParleyMaxConnectionsPerRole = 64;
constexpr int kParleyMaxRooms = 64;
constexpr int kParleyMaxCachedEvents = 10000;
constexpr int kParleyMaxWaitingCommands = 4096;
constexpr int kParleyMaxWaitingHttpEvents = 4096;
constexpr int kParleyHttpIdleMilliseconds = 60000;
constexpr int kParleySilenceMilliseconds = 10000;
