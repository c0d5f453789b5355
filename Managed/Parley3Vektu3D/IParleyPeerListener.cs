namespace Brindle.Client.Parley
{
    // What a peer reports to the application. Every call arrives on the thread that calls the
    // peer's DispatchIncomingCommands (debug texts of an operation also on the thread calling it).
    public interface IParleyPeerListener
    {
        void DebugReturn(DebugLevel level, string message);
        void OnOperationResponse(OperationResponse operationResponse);
        void OnStatusChanged(StatusCode statusCode);
        void OnEvent(EventData eventData);
    }
}
