using System.Globalization;

// A server list entry names a host, or a host and a port after the last ':'; an address of
// several colons without a port (an IPv6 address) is a host.
public static class ServerAddress
{
    // False for an empty host or a port that is no number from 1 to 65535.
    public static bool TryParse(string entry, int defaultPort, out string host, out int port)
    {
        host = entry ?? "";
        port = defaultPort;
        int colon = host.LastIndexOf(':');
        if (colon >= 0 && colon == host.IndexOf(':'))
        {
            string portText = host.Substring(colon + 1);
            host = host.Substring(0, colon);
            if (!IsPort(portText, out port))
                return false;
        }
        return host.Length > 0;
    }

    static bool IsPort(string text, out int port)
    {
        port = 0;
        if (text.Length == 0 || text.Length > 5)
            return false;
        foreach (char c in text)
        {
            if (c < '0' || c > '9')
                return false;
        }
        port = int.Parse(text, CultureInfo.InvariantCulture);
        return port >= 1 && port <= 65535;
    }
}
