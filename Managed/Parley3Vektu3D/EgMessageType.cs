namespace Brindle.Client.Parley
{
    // The message type in bits 0-6 of a message's second header byte; bit 7 marks an encrypted
    // payload. Type 5 is not used.
    public enum EgMessageType : byte
    {
        Init = 0,
        InitResponse = 1,
        Operation = 2,
        OperationResponse = 3,
        Event = 4,
        InternalOperationRequest = 6,
        InternalOperationResponse = 7,
    }
}
