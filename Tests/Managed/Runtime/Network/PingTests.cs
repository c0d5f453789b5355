using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    public class PingTests
    {
        [Test]
        public void APingEndsDoneAndIsReleasedOnce()
        {
            NetworkProbe.Around(() => {
                Ping ping = new Ping("127.0.0.1");
                Assert.AreEqual("127.0.0.1", ping.ip);
                for (int i = 0; i < 150 && !ping.isDone; ++i)
                    NetworkProbe.Pump(20);
                Assert.IsTrue(ping.isDone);
                Assert.IsTrue(ping.time >= -1);
                ping.DestroyPing();
                ping.DestroyPing();
                Assert.IsFalse(ping.isDone);
                Assert.AreEqual(-1, ping.time);
                Assert.AreEqual("", ping.ip);
            });
        }
    }
}
