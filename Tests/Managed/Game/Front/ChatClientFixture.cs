using System;
using System.Threading;
using VektuEngine;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // A chat client of the player "ada" on a loopback port, its events recorded, for one test.
    sealed class ChatClientFixture : IDisposable
    {
        readonly GameObject holder;
        public readonly Irc irc;
        public readonly ChatRecorder chat = new ChatRecorder();

        public static void RegisterScripts()
        {
            FrontProbe.RegisterRuntimeScript(typeof(Loader));
            FrontProbe.RegisterRuntimeScript(typeof(Irc));
        }

        public ChatClientFixture(int port)
        {
            holder = new GameObject("Chat");
            holder.AddComponent<Loader>().playerName = "ada";
            irc = holder.AddComponent<Irc>();
            irc.server = "127.0.0.1";
            irc.port = port;
            irc.account = chat;
        }

        // Frames until the condition holds; false when the time is over first.
        public bool PumpUntil(Func<bool> done, int milliseconds)
        {
            DateTime end = DateTime.UtcNow.AddMilliseconds(milliseconds);
            while (!done())
            {
                if (DateTime.UtcNow > end)
                    return false;
                irc.Update();
                Thread.Sleep(1);
            }
            return true;
        }

        public string Events()
        {
            return string.Join("|", chat.events.ToArray());
        }

        public void Dispose()
        {
            irc.Dispose();
            Bs._Loader = null;
            Object.DestroyImmediate(holder);
        }
    }
}
