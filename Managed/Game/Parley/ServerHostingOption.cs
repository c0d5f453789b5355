// Whose servers the client connects to.
public enum ServerHostingOption
{
    Cloud = 1,
    OwnServer = 2,
}
