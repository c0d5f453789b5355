using System;

namespace Brindle.Client.Parley
{
    // One web request of the HTTP transport: done once it finished either way, then its error
    // text (null on success) and its response body. The engine's downloads serve it
    // (WwwWebRequest); disposing it before it is done cancels it.
    internal interface IWebRequest : IDisposable
    {
        bool IsDone { get; }
        string Error { get; }
        byte[] Bytes { get; }
    }
}
