// The service's event codes, then those of the events the clients raise themselves.
public class EventCode
{
    public const byte Join = 255;
    public const byte Leave = 254;
    public const byte PropertiesChanged = 253;
    public const byte GameList = 230;
    public const byte GameListUpdate = 229;
    public const byte QueueState = 228;
    public const byte AppStats = 226;
    public const byte NodeInfo = 210;
    public const byte RemoteCall = 200;
    public const byte ViewUpdates = 201;
    public const byte Instantiation = 202;
    public const byte CloseConnection = 203;
    public const byte Destroy = 204;
}
