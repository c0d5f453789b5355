using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // A request from the client: an operation code and its parameters by byte key. Absent
    // parameters travel as an empty table.
    public class OperationRequest
    {
        public byte OperationCode;
        public Dictionary<byte, object> Parameters;
    }
}
