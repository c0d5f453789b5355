using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    // Notes every message it receives, with its game object's name.
    public class MessageReceiver : MonoBehaviour
    {
        public static readonly List<string> received = new List<string>();

        void Hit(int damage)
        {
            received.Add(gameObject.name + ":Hit " + damage);
        }

        void Ping()
        {
            received.Add(gameObject.name + ":Ping");
        }
    }

    public class MessageTests
    {
        static GameObject Make(string name, GameObject parent)
        {
            var made = new GameObject(name);
            made.AddComponent<MessageReceiver>();
            if (parent != null)
                made.transform.parent = parent.transform;
            return made;
        }

        struct MessageCase
        {
            public string what;
            public Action<GameObject> send;
            public string[] received;
            public MessageCase(string what, Action<GameObject> send, params string[] received)
            {
                this.what = what;
                this.send = send;
                this.received = received;
            }
        }

        [Test]
        public void MessagesReachTheScriptsOfTheirGameObjects()
        {
            GameObject root = Make("Root", null);
            GameObject middle = Make("Middle", root);
            Make("Leaf", middle);
            MessageCase[] cases = {
                new MessageCase("send", g => g.SendMessage("Hit", 3), "Middle:Hit 3"),
                new MessageCase("send without a value", g => g.SendMessage("Ping"), "Middle:Ping"),
                new MessageCase("send with options", g => g.SendMessage("Ping", SendMessageOptions.ReceiverOptional),
                                "Middle:Ping"),
                new MessageCase("upwards", g => g.SendMessageUpwards("Hit", 1), "Middle:Hit 1", "Root:Hit 1"),
                new MessageCase("broadcast", g => g.BroadcastMessage("Ping"), "Middle:Ping", "Leaf:Ping"),
                new MessageCase("a method nobody has", g => g.SendMessage("Missing", 1)),
                new MessageCase("an inactive game object", g => { g.active = false; g.SendMessage("Ping"); }),
            };
            foreach (MessageCase c in cases)
            {
                MessageReceiver.received.Clear();
                c.send(middle);
                Assert.AreSequenceEqual(c.received, MessageReceiver.received, c.what);
            }
            Object.DestroyImmediate(root);
        }

        [Test]
        public void MessagesToADestroyedGameObjectRaise()
        {
            var gone = new GameObject("Gone");
            Object.DestroyImmediate(gone);
            BaseClassProbe.ThrowsEmptyNullReference(() => gone.SendMessage("Ping"), "send");
            BaseClassProbe.ThrowsEmptyNullReference(() => gone.SendMessageUpwards("Ping", 1), "upwards");
            BaseClassProbe.ThrowsEmptyNullReference(() => gone.BroadcastMessage("Ping", null), "broadcast");
        }

        [Test]
        public void TheLayoutFlagIsKeptPerBehaviour()
        {
            GameObject host = Make("Layout", null);
            var receiver = host.GetComponent<MessageReceiver>();
            Assert.IsTrue(receiver.useGUILayout);
            receiver.useGUILayout = false;
            Assert.IsFalse(receiver.useGUILayout);
            Object.DestroyImmediate(host);
            BaseClassProbe.ThrowsEmptyNullReference(() => { bool layout = receiver.useGUILayout; },
                                                    "a destroyed behaviour");
        }

        [Test]
        public void PrintLogsTheMessage()
        {
            string console = BaseClassProbe.Console(() => MonoBehaviour.print("printed by a script"));
            Assert.IsTrue(console.Contains("printed by a script"), console);
        }
    }
}
