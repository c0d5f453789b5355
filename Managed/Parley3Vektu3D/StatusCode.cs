namespace Brindle.Client.Parley
{
    // The status values a peer reports to its listener's OnStatusChanged.
    public enum StatusCode
    {
        ConnectSecurityFailed = 1022,
        ConnectFailed = 1023,
        Connected = 1024,
        Disconnected = 1025,
        ReceiveFailed = 1026,
        OutgoingReliableQueueWarning = 1027,
        OutgoingUnreliableQueueWarning = 1029,
        SendFailed = 1030,
        AcknowledgementQueueWarning = 1031,
        IncomingReliableQueueWarning = 1033,
        IncomingUnreliableQueueWarning = 1035,
        SentReliableQueueWarning = 1037,
        TimeoutDisconnected = 1040,
        DisconnectedByServer = 1041,
        DisconnectedByServerReason3 = 1042,
        DisconnectedByServerReason1 = 1043,
        ProxyAccepted = 1044,
        ProxyRefused1 = 1045,
        ProxyRefused2 = 1046,
        ProxyRefused16 = 1047,
        EncryptionReady = 1048,
        EncryptionFailed = 1049,
    }
}
