namespace Brindle.Client.Parley
{
    // The fixed codes of the key exchange.
    public static class ParleyCodes
    {
        // Parameter key of the client's public key in the key-exchange request.
        public const byte ClientKeyParameter = 1;
        // Parameter key of the server's public key in the key-exchange answer.
        public const byte ServerKeyParameter = 1;
        // Operation code of the key-exchange request and answer.
        public const byte KeyExchangeOperation = 0;
    }
}
