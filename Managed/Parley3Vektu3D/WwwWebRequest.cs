using VektuEngine;

namespace Brindle.Client.Parley
{
    // A request through the engine's WWW: a POST carrying the body, or a GET without one.
    internal sealed class WwwWebRequest : IWebRequest
    {
        readonly WWW www;

        internal WwwWebRequest(string uri, byte[] body)
        {
            www = new WWW(uri, body);
        }

        public bool IsDone
        {
            get { return www.isDone; }
        }

        public string Error
        {
            get { return www.error; }
        }

        public byte[] Bytes
        {
            get { return www.bytes; }
        }

        public void Dispose()
        {
            www.Dispose();
        }
    }
}
