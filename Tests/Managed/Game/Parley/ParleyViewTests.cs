using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    public class ParleyViewTests
    {
        readonly NetworkingPeer peer;
        readonly List<GameObject> made = new List<GameObject>();

        public ParleyViewTests()
        {
            peer = GameProbe.Peer();
            GameProbe.RegisterRuntimeScript(typeof(ParleyView));
        }

        ParleyView MakeView(string name, int sceneID)
        {
            var holder = new GameObject(name);
            made.Add(holder);
            holder.active = false;
            var view = holder.AddComponent<ParleyView>();
            view.sceneID = sceneID;
            holder.active = true;
            return view;
        }

        void DestroyMade()
        {
            foreach (GameObject gone in made)
            {
                if (gone != null)
                    Object.DestroyImmediate(gone);
            }
            made.Clear();
            peer.parleyViews.Clear();
            peer.activeLevelPrefix = -1;
        }

        [Test]
        public void ASceneViewTakesItsSceneIDAndBelongsToTheMasterClient()
        {
            try
            {
                ParleyView view = MakeView("scene five", 5);
                Assert.AreEqual(5, view.viewID.ID);
                Assert.IsTrue(view.isRegistered);
                Assert.IsTrue(ReferenceEquals(view, ParleyView.Find(5)));
                Assert.IsNull(view.owner);
                Assert.IsTrue(view.isSceneView);
                Assert.AreEqual(-1, view.levelPrefix);
                Assert.IsFalse(view.isMine, "not the master client");
                peer.masterClient = peer.mLocalActor;
                Assert.IsTrue(view.isMine);

                ParleyView plain = MakeView("plain", 0);
                Assert.AreEqual(0, plain.viewID.ID);
                Assert.IsFalse(plain.isRegistered);
                Assert.IsFalse(plain.isMine, "no owner and no scene view");
                Assert.IsTrue(ReferenceEquals(plain, ParleyView.Get(plain.gameObject)));
                Assert.IsTrue(ReferenceEquals(plain, ParleyView.Get(plain.transform)));
            }
            finally
            {
                peer.masterClient = null;
                DestroyMade();
            }
        }

        [Test]
        public void ReassigningMovesTheEntryAndTheFirstViewKeepsADuplicateID()
        {
            try
            {
                ParleyView first = MakeView("first", 0);
                first.viewID = new ParleyViewID(1001, null);
                first.viewID = new ParleyViewID(1002, null);
                Assert.IsNull(ParleyView.Find(1001));
                Assert.IsTrue(ReferenceEquals(first, ParleyView.Find(1002)));

                ParleyView second = MakeView("second", 0);
                second.viewID = new ParleyViewID(1002, null);
                Assert.IsTrue(ReferenceEquals(first, ParleyView.Find(1002)));
                GameProbe.BeginConsole();
                Object.DestroyImmediate(second.gameObject);
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("View 1002 of second is not removed") && console.Contains("first"), console);
                Assert.IsTrue(ReferenceEquals(first, ParleyView.Find(1002)));

                Object.DestroyImmediate(first.gameObject);
                Assert.IsNull(ParleyView.Find(1002));
            }
            finally
            {
                DestroyMade();
            }
        }

        // Leaving a room renumbers the local player, so a view's own removal can miss its entry.
        [Test]
        public void ADestroyedViewLeftInTheTableGivesUpItsID()
        {
            try
            {
                ParleyView gone = MakeView("gone", 0);
                peer.parleyViews[2001] = gone;
                Object.DestroyImmediate(gone.gameObject);
                ParleyView fresh = MakeView("fresh", 0);
                fresh.viewID = new ParleyViewID(2001, null);
                Assert.IsTrue(ReferenceEquals(fresh, ParleyView.Find(2001)));
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void TheShorthandsCountEveryCallAndTheFacadeRefusesWithoutANetwork()
        {
            try
            {
                ParleyView view = MakeView("caller", 9);
                int before = ParleyView.sentRpcCount;
                GameProbe.BeginConsole();
                view.RPC("Greet", ParleyTargets.All);
                view.RPC("Greet", peer.mLocalActor);
                string console = GameProbe.EndConsole();
                Assert.AreEqual(before + 2, ParleyView.sentRpcCount);
                Assert.IsTrue(console.Contains("The network cannot be used"), console);
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void TheLevelPrefixReachesRegisteredAndLaterViews()
        {
            try
            {
                ParleyView before = MakeView("before", 7);
                peer.SetLevelPrefix(4);
                ParleyView after = MakeView("after", 8);
                Assert.AreEqual(4, before.levelPrefix);
                Assert.AreEqual(4, after.levelPrefix);
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void AGroupIsListedAtMostOnce()
        {
            try
            {
                peer.SetReceivingEnabled(7, false);
                peer.SetReceivingEnabled(7, false);
                peer.SetReceivingEnabled(7, true);
                Assert.IsFalse(peer.receivingDisabledGroups.Contains(7));
                peer.SetSendingEnabled(3, false);
                peer.SetSendingEnabled(3, false);
                Assert.AreEqual(1, peer.sendingDisabledGroups.Count);
            }
            finally
            {
                peer.receivingDisabledGroups.Clear();
                peer.sendingDisabledGroups.Clear();
            }
        }

        [Test]
        public void ASceneLoadPurgesTheDestroyedViewsAndReportsTheirNumber()
        {
            DebugLevel debugOut = peer.DebugOut;
            peer.DebugOut = DebugLevel.Info;
            ParleyNetwork.logVerbosity = 1;
            try
            {
                var views = new List<ParleyView>();
                for (int i = 1; i <= 5; ++i)
                    views.Add(MakeView("scene " + i, i));
                // Entries under other IDs, which the views' own removal on destruction does not reach,
                // stand for a level load that destroys objects before their views leave the table.
                for (int i = 0; i < 3; ++i)
                    peer.parleyViews[100 + i] = views[i];
                for (int i = 0; i < 3; ++i)
                    Object.DestroyImmediate(views[i].gameObject);
                Assert.AreEqual(5, peer.parleyViews.Count);
                GameProbe.BeginConsole();
                peer.NewSceneLoaded();
                string console = GameProbe.EndConsole();
                Assert.AreEqual(2, peer.parleyViews.Count);
                Assert.IsTrue(console.Contains("removed 3 destroyed view(s)"), console);
            }
            finally
            {
                peer.DebugOut = debugOut;
                ParleyNetwork.logVerbosity = 0;
                DestroyMade();
            }
        }

        // A destroyed view leaves the table at once, while its object stands until the frame's
        // end: a view made meanwhile with its ID takes the ID, and the old object's end leaves it.
        [Test]
        public void ADestroyedViewLeavesTheTableAtOnceForANewViewOfItsID()
        {
            try
            {
                var id = new ParleyViewID(7, peer.mLocalActor);
                ParleyView going = MakeView("going", 0);
                going.viewID = id;
                peer.DoDestroyParleyView(going);
                Assert.IsNull(peer.GetParleyView(id.ID), "out of the table at once");
                ParleyView coming = MakeView("coming", 0);
                coming.viewID = id;
                Assert.IsTrue(ReferenceEquals(coming, peer.GetParleyView(id.ID)), "the new view takes the ID");
                GameProbe.BeginConsole();
                if (going != null)
                    Object.DestroyImmediate(going.gameObject);
                string console = GameProbe.EndConsole();
                Assert.IsTrue(ReferenceEquals(coming, peer.GetParleyView(id.ID)), "the old object's end leaves it");
                Assert.IsFalse(console.Contains("is not removed"), console);
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void AllocationHandsOutTheLowestFreeNumberAndRefusesWhenAllAreTaken()
        {
            try
            {
                ParleyViewID first = ParleyNetwork.AllocateViewID();
                ParleyViewID second = ParleyNetwork.AllocateViewID();
                Assert.AreEqual(0, first.number);
                Assert.IsTrue(ReferenceEquals(peer.mLocalActor, first.creator));
                Assert.AreEqual(1, second.number);
                ParleyNetwork.UnAllocateViewID(first);
                Assert.AreEqual(0, ParleyNetwork.AllocateViewID().number, "released by its full ID");
                ParleyNetwork.UnAllocateViewID(new ParleyViewID(1, new ParleyPlayer(false, 9, "other")));
                Assert.AreEqual(2, ParleyNetwork.AllocateViewID().number, "another player's ID frees nothing");
                ParleyNetwork.UnAllocateViewID(2);
                Assert.AreEqual(2, ParleyNetwork.AllocateViewID().number);

                while (peer.allocatedViewIds.Count < ParleyNetwork.MaxViewIds)
                    ParleyNetwork.AllocateViewID();
                GameProbe.BeginConsole();
                ParleyViewID refused = ParleyNetwork.AllocateViewID();
                string console = GameProbe.EndConsole();
                Assert.IsNull(refused);
                Assert.IsTrue(console.Contains("AllocateViewID() refused"), console);
            }
            finally
            {
                peer.allocatedViewIds.Clear();
            }
        }
    }
}
