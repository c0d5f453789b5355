using System;
using System.Runtime.Serialization;

namespace VektuEngine
{
    // The engine refused an operation: the message says why.
    [Serializable]
    public class VektuException : SystemException
    {
        public VektuException()
            : base(EngineExceptionDefaults.Message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public VektuException(string message)
            : base(message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public VektuException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        protected VektuException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            HResult = EngineExceptionDefaults.Result;
        }
    }
}
