using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using Brindle.Client.Parley;
using VektuEngine;

namespace ParleyFuzz
{
    // The game's custom types, registered as the game's network layer registers them when it
    // starts: the engine's vectors and rotation, a transform, the room's players and view IDs.
    // Offline mode makes the local player actor 1 of the room, so that player and view ID
    // payloads are read both for a player who is there and for one who is not.
    public static class GameTypeSeeds
    {
        public static void Register()
        {
            RuntimeHelpers.RunClassConstructor(typeof(ParleyNetwork).TypeHandle);
            ParleyNetwork.offlineMode = true;
            CheckReadBack();
        }

        // A run that read none of the game's types would pass unseen.
        static void CheckReadBack()
        {
            object vector = Protocol.Deserialize(Protocol.Serialize(new Vector3(1, 2, 3)));
            var viewID = Protocol.Deserialize(Protocol.Serialize(new ParleyViewID(12, ParleyNetwork.player))) as ParleyViewID;
            if (!(vector is Vector3) || viewID == null || viewID.owner == null)
                throw new System.InvalidOperationException("The game's custom types are not registered");
        }

        public static IEnumerable<object> Values()
        {
            var moved = new GameObject("Fuzz Transform");
            moved.transform.position = new Vector3(1, 2, 3);
            moved.transform.rotation = Quaternion.Euler(0, 90, 0);
            ParleyPlayer local = ParleyNetwork.player;
            yield return new Vector2(1, -2);
            yield return new Vector3(1, 2, 3);
            yield return Quaternion.identity;
            yield return moved.transform;
            yield return local;
            yield return new ParleyPlayer(false, 7, "absent");
            yield return new ParleyViewID(5, null);
            yield return new ParleyViewID(12, local);
            yield return new ParleyViewID(5, new ParleyPlayer(false, 2, "absent"));
            yield return new object[] {new Vector3(0, 0, 1), new ParleyViewID(1, local), Quaternion.identity};
            // A remote call and a view update as the layer raises them.
            yield return new Hashtable {{(byte)0, 1001}, {(byte)2, 1500}, {(byte)3, "Greet"},
                                        {(byte)4, new object[] {new Vector2(0, 1), local}}};
            yield return new Hashtable {{(byte)0, new Hashtable {{(byte)0, 1001}, {(byte)2, 1500}}},
                                        {(byte)1, new Hashtable {{(byte)0, Vector3.one}, {(byte)1, Quaternion.identity}}}};
        }
    }
}
