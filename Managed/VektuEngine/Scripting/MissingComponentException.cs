using System;
using System.Runtime.Serialization;

namespace VektuEngine
{
    // A component a script asked for is not on the game object.
    [Serializable]
    public class MissingComponentException : SystemException
    {
        public MissingComponentException()
            : base(EngineExceptionDefaults.Message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public MissingComponentException(string message)
            : base(message)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        public MissingComponentException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = EngineExceptionDefaults.Result;
        }

        protected MissingComponentException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            HResult = EngineExceptionDefaults.Result;
        }
    }
}
