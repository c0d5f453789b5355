// The keys of operation, response and event parameters.
public class ParameterCode
{
    public const byte GameId = 255;
    public const byte ActorNr = 254;
    public const byte TargetActorNr = 253;
    public const byte ActorList = 252;
    public const byte Properties = 251;
    public const byte Broadcast = 250;
    public const byte ActorProperties = 249;
    public const byte GameProperties = 248;
    public const byte Cache = 247;
    public const byte ReceiverGroup = 246;
    public const byte Data = 245;
    public const byte Code = 244;
    public const byte Address = 230;
    public const byte PeerCount = 229;
    public const byte GameCount = 228;
    public const byte MasterPeerCount = 227;
    public const byte ApplicationId = 224;
    public const byte Position = 223;
    public const byte GameList = 222;
    public const byte AppVersion = 220;
    public const byte CurrentNode = 209;
    public const byte TargetNode = 208;
}
