using VektuEngine;

// Where the client connects: the service operator's servers or a server of one's own.
public class ServerSettings : ScriptableObject
{
    public static readonly string DefaultCloudServerUrl = "127.0.0.1";
    public static readonly string DefaultServerAddress = DefaultCloudServerUrl;
    public static readonly int DefaultMasterPort = 5055;
    public static readonly string DefaultAppID = "Master";

    public string serverAddress = DefaultServerAddress;
    public string appId = DefaultAppID;
    public ServerHostingOption hostingOption = ServerHostingOption.Cloud;
    public int serverPort = DefaultMasterPort;

    public void UseCloud(string cloudAppid)
    {
        hostingOption = ServerHostingOption.Cloud;
        appId = cloudAppid;
        serverAddress = DefaultCloudServerUrl;
        serverPort = DefaultMasterPort;
    }

    public void UseMyServer(string serverAddress, int serverPort, string application)
    {
        hostingOption = ServerHostingOption.OwnServer;
        this.serverAddress = serverAddress;
        this.serverPort = serverPort;
        appId = application ?? DefaultAppID;
    }

    public override string ToString()
    {
        return "ServerSettings: " + hostingOption + " server: " + serverAddress;
    }
}
