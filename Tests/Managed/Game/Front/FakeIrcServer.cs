using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;

namespace GameFrontTests
{
    // A chat server on a free 127.0.0.1 port that sends what the test scripts and records every
    // line it receives; each accepted connection replaces the one before.
    public sealed class FakeIrcServer : IDisposable
    {
        readonly TcpListener listener;
        readonly List<string> received = new List<string>();
        readonly Thread acceptor;
        TcpClient current;
        int connections;

        public FakeIrcServer()
        {
            listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            acceptor = new Thread(Accept);
            acceptor.IsBackground = true;
            acceptor.Start();
        }

        public int Port
        {
            get { return ((IPEndPoint)listener.LocalEndpoint).Port; }
        }

        public int Connections
        {
            get
            {
                lock (received)
                    return connections;
            }
        }

        void Accept()
        {
            try
            {
                while (true)
                {
                    TcpClient accepted = listener.AcceptTcpClient();
                    lock (received)
                    {
                        current = accepted;
                        ++connections;
                    }
                    var reading = new Thread(() => Record(accepted));
                    reading.IsBackground = true;
                    reading.Start();
                }
            }
            catch (Exception)
            {
                // The listener stopped.
            }
        }

        void Record(TcpClient accepted)
        {
            try
            {
                var reader = new StreamReader(accepted.GetStream(), Encoding.UTF8);
                string line;
                while ((line = reader.ReadLine()) != null)
                    lock (received)
                        received.Add(line);
            }
            catch (Exception)
            {
                // The connection closed.
            }
        }

        public string[] Received
        {
            get
            {
                lock (received)
                    return received.ToArray();
            }
        }

        public void Send(string text)
        {
            SendBytes(Encoding.UTF8.GetBytes(text));
        }

        public void SendBytes(byte[] bytes)
        {
            TcpClient to;
            lock (received)
                to = current;
            to.GetStream().Write(bytes, 0, bytes.Length);
        }

        // Closes the current connection, as a server that drops the client.
        public void Drop()
        {
            lock (received)
                current.Close();
        }

        // Whether a received line satisfied the test within the time.
        public bool WaitFor(Func<string, bool> test, int milliseconds = 5000)
        {
            DateTime end = DateTime.UtcNow.AddMilliseconds(milliseconds);
            while (DateTime.UtcNow < end)
            {
                foreach (string line in Received)
                    if (test(line))
                        return true;
                Thread.Sleep(2);
            }
            return false;
        }

        public void Dispose()
        {
            listener.Stop();
            lock (received)
                if (current != null)
                    current.Close();
        }
    }
}
