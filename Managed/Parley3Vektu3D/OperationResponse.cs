using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // The server's answer to a request: the code of the operation answered, a return code (0 is
    // success), an optional debug message and parameters by byte key.
    public class OperationResponse
    {
        public byte OperationCode;
        public short ReturnCode;
        public string DebugMessage;
        public Dictionary<byte, object> Parameters;

        // The parameter of that key, or null when it is absent; a write stores or replaces it.
        public object this[byte parameterCode]
        {
            get { return ParameterTable.Get(Parameters, parameterCode); }
            set { Parameters = ParameterTable.Set(Parameters, parameterCode, value); }
        }

        public override string ToString()
        {
            return string.Format("OperationResponse {0}: ReturnCode: {1}.", OperationCode, ReturnCode);
        }

        public string ToStringFull()
        {
            return string.Format("OperationResponse {0}: ReturnCode: {1} ({2}). Parameters: {3}",
                                 OperationCode, ReturnCode, DebugMessage,
                                 SupportClass.DictionaryToString(Parameters));
        }
    }
}
