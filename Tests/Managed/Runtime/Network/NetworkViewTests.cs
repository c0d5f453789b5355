using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Network
{
    // A network view driven from script on a game object of its own, with no network running.
    public class NetworkViewTests
    {
        static NetworkView MakeView(out GameObject owner)
        {
            owner = new GameObject("Viewed");
            return owner.AddComponent<NetworkView>();
        }

        [Test]
        public void SettingsReadBackAsStored()
        {
            GameObject owner;
            NetworkView view = MakeView(out owner);
            try
            {
                view.group = 7;
                Assert.AreEqual(7, view.group);
                view.stateSynchronization = NetworkStateSynchronization.UnreliableFull;
                Assert.AreEqual(NetworkStateSynchronization.UnreliableFull, view.stateSynchronization);
                view.observed = owner.transform;
                Assert.AreEqual(owner.transform, view.observed);
                view.observed = null;
                Assert.IsNull(view.observed);
            }
            finally
            {
                Object.DestroyImmediate(owner);
            }
        }

        [Test]
        public void AGroupOutsideTheRangeIsRefused()
        {
            GameObject owner;
            NetworkView view = MakeView(out owner);
            try
            {
                view.group = 3;
                string console = ConsoleCapture.Of(() => {
                    view.group = 32;
                    view.group = -1;
                }, StreamProbe.BeginConsole, StreamProbe.EndConsole);
                Assert.IsTrue(console.Contains("Groups must be between 0 and 31."), console);
                Assert.AreEqual(3, view.group);
            }
            finally
            {
                Object.DestroyImmediate(owner);
            }
        }

        [Test]
        public void ADestroyedObservedComponentIsStoredAsNull()
        {
            GameObject owner;
            NetworkView view = MakeView(out owner);
            GameObject other = new GameObject("Other");
            Transform gone = other.transform;
            Object.DestroyImmediate(other);
            try
            {
                view.observed = gone;
                Assert.IsNull(view.observed);
            }
            finally
            {
                Object.DestroyImmediate(owner);
            }
        }

        [Test]
        public void AnRPCWithoutAConnectionIsReported()
        {
            GameObject owner;
            NetworkView view = MakeView(out owner);
            try
            {
                string console = ConsoleCapture.Of(() => view.RPC("Anything", RPCMode.AllPeers, 1, 2.0f),
                                                   StreamProbe.BeginConsole, StreamProbe.EndConsole);
                Assert.IsTrue(console.Contains("Can't send RPC function since no connection was started."),
                              console);
            }
            finally
            {
                Object.DestroyImmediate(owner);
            }
        }

        [Test]
        public void ADestroyedViewRaisesAnEmptyNullReference()
        {
            GameObject owner;
            NetworkView view = MakeView(out owner);
            Object.DestroyImmediate(owner);
            NullReferenceException error = Assert.Throws<NullReferenceException>(
                () => view.RPC("Anything", RPCMode.OtherPeers));
            Assert.AreEqual("", error.Message);
            Assert.Throws<NullReferenceException>(() => { NetworkViewID id = view.viewID; });
            Assert.Throws<NullReferenceException>(() => { bool mine = view.isMine; });
        }

        [Test]
        public void FindOfAnIDNoViewCarriesIsNull()
        {
            Assert.IsNull(NetworkView.Find(Arguments.ViewID(0, 12345, 0)));
        }
    }
}
