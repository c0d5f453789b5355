using System.Collections.Generic;
using Brindle.Client.Parley;

namespace GameParleyTests
{
    // Responses and events as the server sends them: a code and parameters given as key, value,
    // key, value, ...
    internal static class ServerMessages
    {
        public static OperationResponse Response(byte code, short returnCode, params object[] keysAndValues)
        {
            return new OperationResponse
            {
                OperationCode = code,
                ReturnCode = returnCode,
                DebugMessage = returnCode == 0 ? null : "refused",
                Parameters = Table(keysAndValues),
            };
        }

        public static EventData Event(byte code, params object[] keysAndValues)
        {
            return new EventData {Code = code, Parameters = Table(keysAndValues)};
        }

        static Dictionary<byte, object> Table(object[] keysAndValues)
        {
            var parameters = new Dictionary<byte, object>();
            for (int i = 0; i + 1 < keysAndValues.Length; i += 2)
                parameters[System.Convert.ToByte(keysAndValues[i])] = keysAndValues[i + 1];
            return parameters;
        }
    }
}
