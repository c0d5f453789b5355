namespace VektuEngine
{
    // What the engine's exception classes share.
    static class EngineExceptionDefaults
    {
        // The result code every engine exception carries (E_POINTER).
        public const int Result = unchecked((int)0x80004003);
        public const string Message = "An engine operation failed.";
    }
}
