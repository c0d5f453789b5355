using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    public class HostDataTests
    {
        static FieldInfo Field(string name)
        {
            return typeof(HostData).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance);
        }

        [Test]
        public void ANewHostIsEmptyAndItsFlagsAreStoredAsNumbers()
        {
            HostData host = new HostData();
            Assert.IsFalse(host.useNat);
            Assert.IsNull(host.gameName);
            Assert.IsNull(host.ip);
            Assert.AreEqual(0, host.port);
            host.useNat = true;
            Assert.AreEqual(1, (int)Field("m_Nat").GetValue(host));
            host.passwordProtected = true;
            Assert.AreEqual(1, (int)Field("m_PasswordProtected").GetValue(host));
            // Another writer's 2 still reads as set.
            Field("m_Nat").SetValue(host, 2);
            Assert.IsTrue(host.useNat);
            host.useNat = false;
            Assert.AreEqual(0, (int)Field("m_Nat").GetValue(host));
        }
    }
}
