using System;
using VektuEngine;

// Tests and private deployments point the engine networking's master server and NAT facilitator
// elsewhere by "<host>:<port>" (the port may be left out for the engine's default).
public partial class LoaderGui
{
    public const string MasterServerVariable = "VEKTU_MASTER_SERVER";
    public const string FacilitatorVariable = "VEKTU_NAT_FACILITATOR";

    // The services are touched only when a variable asks for it.
    public static void PointServicesByEnvironment(Func<string, string> variables)
    {
        string host;
        int port;
        string master = variables(MasterServerVariable);
        if (!string.IsNullOrEmpty(master) && ServiceAddress(MasterServerVariable, master, MasterServer.port, out host, out port))
        {
            MasterServer.ipAddress = host;
            MasterServer.port = port;
        }
        string facilitator = variables(FacilitatorVariable);
        if (!string.IsNullOrEmpty(facilitator) &&
            ServiceAddress(FacilitatorVariable, facilitator, Network.natFacilitatorPort, out host, out port))
        {
            Network.natFacilitatorIP = host;
            Network.natFacilitatorPort = port;
        }
    }

    static bool ServiceAddress(string variable, string value, int defaultPort, out string host, out int port)
    {
        if (ServerAddress.TryParse(value, defaultPort, out host, out port))
            return true;
        Debug.LogWarning("Menu: " + variable + " \"" + value + "\" is no host or host:port");
        return false;
    }
}
