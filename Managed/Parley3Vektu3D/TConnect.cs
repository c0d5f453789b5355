using System;
using System.Net;
using System.Net.Sockets;
using System.Threading;

namespace Brindle.Client.Parley
{
    // The TCP socket of one connection of a TPeer and the receive thread that reads its frames
    // (TFrameReader). Every Connect makes a new one; a stopped one is never restarted. Sends come
    // from the game, acknowledgement and simulation threads, one whole frame at a time.
    internal sealed class TConnect
    {
        const int ConnectionAbortedCode = 10053;
        const int ConnectionResetCode = 10054;

        readonly TPeer peer;
        readonly string serverAddress;
        readonly object sendLock = new object();
        Socket socket;
        volatile bool stopping = true;
        volatile bool running;

        internal TConnect(TPeer peer, string serverAddress)
        {
            this.peer = peer;
            this.serverAddress = serverAddress;
        }

        // Set while the receive loop reads frames; without a proxy from the start, with one once
        // the proxy accepted, so that nothing but the proxy request goes out before.
        internal bool IsRunning
        {
            get { return running; }
        }

        internal bool IsStopping
        {
            get { return stopping; }
        }

        // Connects on the calling thread, blocking it, then starts the receive thread.
        internal bool StartConnection()
        {
            if (running || socket != null)
            {
                peer.ReportDebug(DebugLevel.Error, "The TCP connection is running already.");
                return false;
            }
            IPEndPoint endpoint = PeerBase.GetEndpoint(serverAddress);
            if (endpoint == null)
            {
                peer.ReportDebug(DebugLevel.Error, "Cannot connect to '" + serverAddress +
                                                       "': it is not host:port with an IPv4 host and a port from 1 to 65535.");
                return false;
            }
            socket = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
            try
            {
                socket.NoDelay = true;
                socket.Connect(endpoint);
            }
            catch (Exception exception)
            {
                socket.Close();
                peer.ReportDebug(DebugLevel.Error, "Cannot connect to " + endpoint + ": " + exception.Message);
                peer.ReportStatus(StatusCode.ConnectFailed);
                return false;
            }
            stopping = false;
            running = peer.ProxyNodeId == 0;
            var thread = new Thread(Run);
            thread.IsBackground = true;
            thread.Name = "Parley TCP receive";
            thread.Start();
            return true;
        }

        // The blocked receive fails or ends, and the loop ends with it.
        internal void StopConnection()
        {
            stopping = true;
            lock (sendLock)
                CloseSocket();
        }

        internal void SendTcp(byte[] bytes)
        {
            if (stopping)
            {
                peer.ReportDebug(DebugLevel.Info, "Not sending " + bytes.Length + " bytes: the connection is stopping.\n" +
                                                      Environment.StackTrace);
                return;
            }
            try
            {
                lock (sendLock)
                    socket.Send(bytes, 0, bytes.Length, SocketFlags.None);
            }
            catch (Exception exception) when (exception is SocketException || exception is ObjectDisposedException)
            {
                if (!stopping)
                    peer.ReportDebug(DebugLevel.Error, "Sending " + bytes.Length + " bytes failed: " + exception.Message);
            }
        }

        int Receive(byte[] buffer, int offset, int count)
        {
            return socket.Receive(buffer, offset, count, SocketFlags.None);
        }

        void Run()
        {
            var reader = new TFrameReader(peer, Receive);
            try
            {
                string failure;
                if (peer.ProxyNodeId > 0 && !reader.ReadProxyAnswer(out failure))
                    EndWith(failure, StatusCode.DisconnectedByServer);
                else
                {
                    running = true;
                    while (!stopping)
                    {
                        failure = reader.ReadFrame();
                        if (failure != null)
                            EndWith(failure, StatusCode.DisconnectedByServer);
                    }
                }
            }
            catch (SocketException exception)
            {
                int code = (int)exception.SocketErrorCode;
                bool closedByServer = code == ConnectionAbortedCode || code == ConnectionResetCode;
                EndWith("Receiving failed with socket error " + code + ": " + exception.Message,
                        closedByServer ? StatusCode.DisconnectedByServer : StatusCode.ReceiveFailed);
            }
            catch (Exception exception)
            {
                // The stream's place in its frames is lost: no later frame can be found.
                EndWith("Receiving failed: " + exception, StatusCode.ReceiveFailed);
            }
            lock (sendLock)
                CloseSocket();
            running = false;
            stopping = true;
            peer.EnqueueActionForDispatch(() => peer.ConnectionEnded(this));
        }

        // Reports why the connection ends, unless it was asked to stop; a null reason was
        // reported already.
        void EndWith(string reason, StatusCode status)
        {
            if (stopping)
                return;
            stopping = true;
            if (reason == null)
                return;
            if (peer.DebugOut >= DebugLevel.Error)
                peer.EnqueueDebugReturn(DebugLevel.Error, reason);
            peer.EnqueueStatusCallback(status);
        }

        // The shutdown wakes a receive blocked on the socket.
        void CloseSocket()
        {
            if (socket == null)
                return;
            try
            {
                socket.Shutdown(SocketShutdown.Both);
            }
            catch (Exception exception) when (exception is SocketException || exception is ObjectDisposedException)
            {
            }
            socket.Close();
        }
    }
}
