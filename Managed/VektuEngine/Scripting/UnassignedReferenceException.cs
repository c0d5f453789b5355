using System;
using System.Runtime.Serialization;

namespace VektuEngine
{
    // A script used a field that was never assigned.
    [Serializable]
    public class UnassignedReferenceException : SystemException
    {
        public UnassignedReferenceException()
            : base(EngineExceptionDefaults.Message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public UnassignedReferenceException(string message)
            : base(message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public UnassignedReferenceException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        protected UnassignedReferenceException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            HResult = EngineExceptionDefaults.Result;
        }
    }
}
