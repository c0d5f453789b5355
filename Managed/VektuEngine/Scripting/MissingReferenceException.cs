using System;
using System.Runtime.Serialization;

namespace VektuEngine
{
    // A script used an engine object that has been destroyed.
    [Serializable]
    public class MissingReferenceException : SystemException
    {
        public MissingReferenceException()
            : base(EngineExceptionDefaults.Message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public MissingReferenceException(string message)
            : base(message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public MissingReferenceException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        protected MissingReferenceException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            HResult = EngineExceptionDefaults.Result;
        }
    }
}
