using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    public class NetworkMessageInfoTests
    {
        [Test]
        public void AMessageOfNoViewHasANullViewAndAnError()
        {
            NetworkMessageInfo info = new NetworkMessageInfo();
            NetworkView view = null;
            string console = ConsoleCapture.Of(() => view = info.networkView, StreamProbe.BeginConsole,
                                               StreamProbe.EndConsole);
            Assert.IsNull(view);
            Assert.IsTrue(console.Contains("No NetworkView is assigned to this NetworkMessageInfo"), console);
            Assert.AreEqual(0.0, info.timestamp);
            Assert.AreEqual(0, info.sender.index);
        }
    }
}
