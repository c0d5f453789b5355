using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.WebPlugin
{
    // Notes the value of every page message it receives; a message without a value is a ping.
    public class PageReceiver : MonoBehaviour
    {
        public static readonly List<object> received = new List<object>();

        void FromPage(object value)
        {
            received.Add(value);
        }

        void Ping()
        {
            received.Add("ping");
        }
    }

    public class WebMessageTests
    {
        GameObject m_Page;

        // "Page/Panel" has the receiver; "Page/Hidden" has one too but is inactive.
        public WebMessageTests()
        {
            PageReceiver.received.Clear();
            m_Page = new GameObject("Page");
            var panel = new GameObject("Panel");
            panel.AddComponent<PageReceiver>();
            panel.transform.parent = m_Page.transform;
            var hidden = new GameObject("Hidden");
            hidden.AddComponent<PageReceiver>();
            hidden.transform.parent = m_Page.transform;
            hidden.active = false;
        }

        static object Nested(int arrays, object innermost)
        {
            object value = innermost;
            for (int i = 0; i < arrays; ++i)
                value = new object[] { value };
            return value;
        }

        // The first element, levels arrays down.
        static object Descend(object value, int levels)
        {
            for (int i = 0; i < levels; ++i)
                value = ((object[])value)[0];
            return value;
        }

        [Test]
        public void EachMessageReachesTheScriptsOfTheObjectItsPathNames()
        {
            object[] arguments = { 5, 2.5F, "text", "", new object[] { 1, "a", new object[] { 2.5F } } };
            foreach (object argument in arguments)
                WebMessageProbe.QueueMessage("Page/Panel", "FromPage", argument);
            WebMessageProbe.QueueMessage("Page/Panel", "Ping", null);
            WebMessageProbe.QueueMessage("Page/Panel", "Ping", true);
            Assert.AreEqual(0, PageReceiver.received.Count, "delivered with the frame");
            WebMessageProbe.ProcessMessages();
            List<object> received = PageReceiver.received;
            Assert.AreEqual(arguments.Length + 2, received.Count);
            Assert.AreEqual((object)5, received[0]);
            Assert.AreEqual((object)2.5F, received[1]);
            Assert.AreEqual((object)"text", received[2]);
            Assert.AreEqual((object)"", received[3], "empty text is an empty string");
            var array = (object[])received[4];
            Assert.AreEqual(3, array.Length);
            Assert.AreEqual((object)1, array[0]);
            Assert.AreEqual((object)"a", array[1]);
            Assert.AreEqual((object)2.5F, ((object[])array[2])[0]);
            Assert.AreEqual((object)"ping", received[5], "no value");
            Assert.AreEqual((object)"ping", received[6], "a type that carries no value");

            WebMessageProbe.ProcessMessages();
            Assert.AreEqual(arguments.Length + 2, received.Count, "the queue was emptied");
            Object.DestroyImmediate(m_Page);
        }

        [Test]
        public void AMessageNobodyReceivesPrintsWhyAndIsDropped()
        {
            string[][] cases = {
                // path, function, console
                new[] { "Nowhere", "FromPage", "SendMessage: object Nowhere not found!\n" },
                new[] { "Page/Hidden", "FromPage", "SendMessage: object Page/Hidden not found!\n" },
                new[] { null, "FromPage", "SendMessage: object  not found!\n" },
                new[] { "Page/Panel", "Missing",
                        "SendMessage: object Page/Panel does not have receiver for function Missing!\n" },
            };
            foreach (string[] c in cases)
            {
                WebMessageProbe.QueueMessage(c[0], c[1], 1);
                WebMessageProbe.BeginConsole();
                WebMessageProbe.ProcessMessages();
                Assert.AreEqual(c[2], WebMessageProbe.EndConsole(), c[2]);
            }
            Assert.AreEqual(0, PageReceiver.received.Count);
            WebMessageProbe.BeginConsole();
            WebMessageProbe.ProcessMessages();
            Assert.AreEqual("", WebMessageProbe.EndConsole(), "nothing is delivered twice");
            Object.DestroyImmediate(m_Page);
        }

        [Test]
        public void ArraysNestAtMostTenLevelsAndEachMessageStartsAtTheTop()
        {
            WebMessageProbe.QueueMessage("Page/Panel", "FromPage", Nested(10, 7));
            WebMessageProbe.QueueMessage("Page/Panel", "FromPage", Nested(11, 7));
            WebMessageProbe.QueueMessage("Page/Panel", "FromPage", Nested(1, 8));
            WebMessageProbe.ProcessMessages();
            List<object> received = PageReceiver.received;
            Assert.AreEqual(3, received.Count);
            Assert.AreEqual((object)7, Descend(received[0], 10), "ten arrays are delivered whole");
            Assert.IsNull(Descend(received[1], 10), "the eleventh array is null");
            Assert.AreEqual((object)8, Descend(received[2], 1), "the next message starts at the top");
            Object.DestroyImmediate(m_Page);
        }
    }
}
