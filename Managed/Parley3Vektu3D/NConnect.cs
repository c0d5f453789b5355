using System;
using System.Globalization;
using System.Net;
using System.Net.Sockets;
using System.Threading;

namespace Brindle.Client.Parley
{
    // The UDP socket of one connection attempt of an EnetPeer, connected to the server's end
    // point, and the receive thread that hands each datagram to the peer. Every Connect makes a
    // new one; a stopped one is never restarted.
    internal sealed class NConnect
    {
        // The thread notices StopConnection within this time even when nothing arrives.
        const int ReceivePollMicroseconds = 100 * 1000;
        const int MaximumDatagramLength = 65535;

        readonly IPAddress serverAddress;
        readonly EnetPeer peer;
        readonly Socket socket;
        readonly object syncer = new object();
        readonly int port;
        volatile bool stopping;
        volatile bool running;

        // "host:port"; a missing colon or a port outside 1 to 65535 raises ArgumentException.
        internal NConnect(EnetPeer peer, string address)
        {
            this.peer = peer;
            peer.ReportDebug(DebugLevel.All, "Creating the UDP connection to " + address + ".");
            int colon = address == null ? -1 : address.IndexOf(':');
            if (colon <= 0 || !TryParsePort(address.Substring(colon + 1), out port))
                throw new ArgumentException("A server address is host:port with a port from 1 to 65535, not '" +
                                            address + "'.", "address");
            string host = address.Substring(0, colon);
            peer.ReportDebug(DebugLevel.Info, "Connecting to host " + host + ", port " + port + ".");
            socket = new Socket(AddressFamily.InterNetwork, SocketType.Dgram, ProtocolType.Udp);
            serverAddress = ResolveIPv4(host);
        }

        internal bool IsRunning
        {
            get { return running; }
        }

        static bool TryParsePort(string text, out int port)
        {
            return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out port) &&
                   port >= IPEndPoint.MinPort + 1 && port <= IPEndPoint.MaxPort;
        }

        // A numeric address as it is; a name through the host look-up, its first IPv4 address.
        IPAddress ResolveIPv4(string host)
        {
            IPAddress numeric;
            if (IPAddress.TryParse(host, out numeric))
                return numeric.AddressFamily == AddressFamily.InterNetwork ? numeric : null;
            try
            {
                foreach (IPAddress candidate in Dns.GetHostEntry(host).AddressList)
                {
                    if (candidate.AddressFamily == AddressFamily.InterNetwork)
                        return candidate;
                }
            }
            catch (Exception exception)
            {
                peer.ReportDebug(DebugLevel.Error, "Cannot resolve " + host + ": " + exception.Message);
            }
            return null;
        }

        internal bool StartConnection()
        {
            if (running)
            {
                peer.ReportDebug(DebugLevel.Error, "The UDP connection is already running.");
                return false;
            }
            if (serverAddress == null)
            {
                peer.ReportDebug(DebugLevel.Error, "The server address has no IPv4 address to connect to.");
                return false;
            }
            try
            {
                lock (syncer)
                    socket.Connect(new IPEndPoint(serverAddress, port));
            }
            catch (Exception exception)
            {
                peer.ReportDebug(DebugLevel.Error, "Cannot connect the UDP socket: " + exception.Message);
                peer.ReportStatus(exception is System.Security.SecurityException ? StatusCode.ConnectSecurityFailed
                                                                                  : StatusCode.ConnectFailed);
                return false;
            }
            stopping = false;
            var thread = new Thread(Run);
            thread.IsBackground = true;
            thread.Name = "Parley UDP receive";
            thread.Start();
            return true;
        }

        internal void StopConnection()
        {
            peer.ReportDebug(DebugLevel.Info, "Stopping the UDP connection.");
            lock (syncer)
            {
                stopping = true;
                socket.Close();
            }
        }

        internal void SendUdpPackage(byte[] data, int length)
        {
            lock (syncer)
            {
                if (socket.Connected)
                    socket.Send(data, 0, length, SocketFlags.None);
            }
        }

        void Run()
        {
            peer.QueueConnectCommand();
            running = true;
            var buffer = new byte[MaximumDatagramLength];
            while (!stopping)
            {
                try
                {
                    ReceiveOne(buffer);
                }
                catch (Exception exception)
                {
                    if (!stopping)
                    {
                        peer.EnqueueDebugReturn(DebugLevel.Error, "Receiving failed: " + exception.Message);
                        peer.EnqueueStatusCallback(StatusCode.ReceiveFailed);
                    }
                    stopping = true;
                }
            }
            lock (syncer)
                socket.Close();
            running = false;
            stopping = true;
            peer.EnqueueActionForDispatch(() => peer.ConnectionEnded(this));
        }

        // Waits at most the poll time; the wait is outside the lock so that sends go on meanwhile.
        void ReceiveOne(byte[] buffer)
        {
            if (!socket.Poll(ReceivePollMicroseconds, SelectMode.SelectRead))
                return;
            int length;
            lock (syncer)
            {
                if (stopping)
                    return;
                try
                {
                    length = socket.Receive(buffer, 0, buffer.Length, SocketFlags.None);
                }
                catch (SocketException exception) when (IsUnreachableReport(exception))
                {
                    // A refused earlier datagram is no reason to end: the resend timeout decides.
                    return;
                }
            }
            var datagram = new byte[length];
            Buffer.BlockCopy(buffer, 0, datagram, 0, length);
            peer.ReceiveNetworkSimulated(() => peer.receiveIncomingCommands(datagram));
        }

        static bool IsUnreachableReport(SocketException exception)
        {
            return exception.SocketErrorCode == SocketError.ConnectionRefused ||
                   exception.SocketErrorCode == SocketError.ConnectionReset;
        }
    }
}
