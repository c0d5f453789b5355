using System.Collections.Generic;
using System.Linq;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // Scripts of SendMonoMessageTests: three that declare OnJoinedRoom, one that declares nothing
    // and one that takes a value.
    public class FirstJoiner : MonoBehaviour
    {
        void OnJoinedRoom() { SendMonoMessageTests.Calls.Add(name + "/first"); }
    }

    public class SecondJoiner : MonoBehaviour
    {
        void OnJoinedRoom() { SendMonoMessageTests.Calls.Add(name + "/second"); }
    }

    public class ThirdJoiner : MonoBehaviour
    {
        void OnJoinedRoom() { SendMonoMessageTests.Calls.Add(name + "/third"); }
    }

    public class Deaf : MonoBehaviour
    {
    }

    public class ValueReceiver : MonoBehaviour
    {
        void OnParleyPlayerConnected(object value) { SendMonoMessageTests.Values.Add(value); }
        void OnLeftRoom(object value) { SendMonoMessageTests.Values.Add(value); }
    }

    // A receiver that sends another message from inside the first, with its game object's name.
    public class NestedSender : MonoBehaviour
    {
        void OnJoinedRoom()
        {
            SendMonoMessageTests.Calls.Add(name + "/nested");
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnLeftRoom, name);
        }
    }

    // The networking messages reach each game object once, on every script of it that declares
    // the method, with one argument as the value and none as an empty array.
    public class SendMonoMessageTests
    {
        internal static readonly List<string> Calls = new List<string>();
        internal static readonly List<object> Values = new List<object>();
        readonly List<GameObject> made = new List<GameObject>();

        public SendMonoMessageTests()
        {
            GameProbe.Peer();
            foreach (System.Type script in new[] {typeof(FirstJoiner), typeof(SecondJoiner), typeof(ThirdJoiner), typeof(Deaf),
                                                  typeof(ValueReceiver), typeof(NestedSender)})
                GameProbe.RegisterRuntimeScript(script);
            Calls.Clear();
            Values.Clear();
        }

        GameObject Make(string name, params System.Type[] scripts)
        {
            var made = new GameObject(name);
            foreach (System.Type script in scripts)
                made.AddComponent(script);
            this.made.Add(made);
            return made;
        }

        void DestroyMade()
        {
            foreach (GameObject gone in made)
                Object.DestroyImmediate(gone);
        }

        [Test]
        public void EveryDeclaringScriptOfEveryGameObjectIsCalledOncePerMessage()
        {
            try
            {
                Make("three", typeof(FirstJoiner), typeof(Deaf), typeof(SecondJoiner), typeof(ThirdJoiner));
                Make("one", typeof(Deaf), typeof(FirstJoiner));
                Make("none", typeof(Deaf), typeof(Deaf));
                GameProbe.BeginConsole();
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                string console = GameProbe.EndConsole();
                Assert.AreSequenceEqual(new[] {"one/first", "three/first", "three/second", "three/third"},
                                        Calls.OrderBy(call => call, System.StringComparer.Ordinal).ToArray());
                Assert.AreEqual("", console, "no receiver is required");
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                Assert.AreEqual(8, Calls.Count, "once more for each");
            }
            finally
            {
                DestroyMade();
            }
        }

        // The set kept from a send of one game object serves forty more game objects, each once.
        [Test]
        public void ASceneGrownSinceTheLastSendIsServedOncePerGameObject()
        {
            try
            {
                Make("first", typeof(FirstJoiner), typeof(Deaf));
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                Calls.Clear();
                for (int i = 0; i < 40; ++i)
                    Make("grown " + i, typeof(Deaf), typeof(FirstJoiner), typeof(Deaf));
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                Assert.AreEqual(41, Calls.Count, "every game object once");
                Assert.AreEqual(41, Calls.Distinct().Count(), "no game object twice");
            }
            finally
            {
                DestroyMade();
            }
        }

        // A script added to a game object after another game object was made is found apart from
        // the game object's first script; the game object is still served once.
        [Test]
        public void AGameObjectWhoseScriptsAreFoundApartIsServedOnce()
        {
            try
            {
                GameObject early = Make("early", typeof(FirstJoiner));
                Make("between", typeof(SecondJoiner), typeof(Deaf));
                early.AddComponent(typeof(ThirdJoiner));
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                Assert.AreSequenceEqual(new[] {"between/second", "early/first", "early/third"},
                                        Calls.OrderBy(call => call, System.StringComparer.Ordinal).ToArray());
            }
            finally
            {
                DestroyMade();
            }
        }

        // A send from inside a receiver serves every game object itself, and the send around it
        // still serves the rest once each.
        [Test]
        public void ASendFromAReceiverLeavesTheOuterSendWhole()
        {
            try
            {
                Make("a", typeof(NestedSender), typeof(FirstJoiner));
                Make("b", typeof(FirstJoiner), typeof(ValueReceiver));
                Make("c", typeof(NestedSender));
                for (int send = 1; send <= 2; send++)
                {
                    Calls.Clear();
                    Values.Clear();
                    NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
                    Assert.AreSequenceEqual(new[] {"a/first", "a/nested", "b/first", "c/nested"},
                                            Calls.OrderBy(call => call, System.StringComparer.Ordinal).ToArray(),
                                            "send " + send);
                    Assert.AreSequenceEqual(new object[] {"a", "c"},
                                            Values.OrderBy(value => (string)value, System.StringComparer.Ordinal).ToArray(),
                                            "send " + send + ": each nested send reaches the receiver once");
                }
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void OneArgumentIsTheValueAndNoneOrSeveralAreTheArray()
        {
            try
            {
                Make("receiver", typeof(ValueReceiver), typeof(Deaf));
                var player = new ParleyPlayer(false, 4, "four");
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnParleyPlayerConnected, player);
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnLeftRoom);
                NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnLeftRoom, 1, "two");
                Assert.AreEqual(3, Values.Count);
                Assert.IsTrue(ReferenceEquals(player, Values[0]), "the player itself");
                var none = Values[1] as object[];
                Assert.IsNotNull(none, "an array");
                Assert.AreEqual(0, none.Length);
                Assert.AreSequenceEqual(new object[] {1, "two"}, (object[])Values[2]);
            }
            finally
            {
                DestroyMade();
            }
        }
    }
}
