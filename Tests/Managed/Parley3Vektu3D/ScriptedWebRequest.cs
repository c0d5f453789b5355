using Brindle.Client.Parley;

namespace ParleyTests
{
    // A web request of the HTTP transport under test, finished when and how the test says.
    internal sealed class ScriptedWebRequest : IWebRequest
    {
        public readonly string Uri;
        public readonly byte[] Body;
        public bool Disposed;

        public ScriptedWebRequest(string uri, byte[] body)
        {
            Uri = uri;
            Body = body;
        }

        public bool IsDone { get; private set; }
        public string Error { get; private set; }
        public byte[] Bytes { get; private set; }

        public void Succeed(byte[] bytes)
        {
            Bytes = bytes;
            IsDone = true;
        }

        public void Fail(string error)
        {
            Error = error;
            Bytes = new byte[0];
            IsDone = true;
        }

        public void Dispose()
        {
            Disposed = true;
        }
    }
}
