using System.Collections;
using System.Collections.Generic;
using VektuEngine;

namespace GameParleyTests
{
    // A script that streams one number and a position: it writes what the test sets and records
    // what it reads and every call, as "write" or "read".
    public class SyncNumber : MonoBehaviour
    {
        public static readonly List<string> Calls = new List<string>();
        public static readonly List<ParleyMessageInfo> Infos = new List<ParleyMessageInfo>();
        public int number;
        public Vector3 place;

        void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
        {
            Calls.Add(stream.isWriting ? "write" : "read");
            Infos.Add(info);
            stream.Serialize(ref number);
            stream.Serialize(ref place);
        }
    }

    // A script whose callback throws, and one that inherits its callback, which does not count.
    public class SyncBroken : MonoBehaviour
    {
        void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
        {
            throw new System.InvalidOperationException("broken on purpose");
        }
    }

    public class SyncInherited : SyncNumber
    {
    }

    // A callback that answers a coroutine, run on the handler.
    public class SyncRoutine : MonoBehaviour
    {
        public static int steps;

        IEnumerator OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
        {
            ++steps;
            yield break;
        }
    }
}

namespace GameParleyTests
{
    // Records each spawn callback: the info, and each view of its object as "ID group data" with
    // whether the view table finds it under that ID.
    public class SpawnRecorder : VektuEngine.MonoBehaviour
    {
        public static readonly List<ParleyMessageInfo> Infos = new List<ParleyMessageInfo>();
        public static readonly List<string> Views = new List<string>();

        void OnParleySpawned(ParleyMessageInfo info)
        {
            Infos.Add(info);
            foreach (ParleyView view in GetComponentsInChildren<ParleyView>(true))
                Views.Add(view.viewID.ID + " " + view.group + " " + (view.instantiationData == null ? "null" : view.instantiationData.Length.ToString()) +
                          (ReferenceEquals(ParleyView.Find(view.viewID.ID), view) ? " registered" : " unregistered"));
        }
    }
}

namespace GameParleyTests
{
    // Makes its view stream the transform at every update, as a networked game's object does.
    public class MatchDrone : VektuEngine.MonoBehaviour
    {
        void Awake()
        {
            ParleyView view = GetComponent<ParleyView>();
            view.observedComponent = transform;
            view.syncMode = ViewSyncMode.Unreliable;
        }
    }
}
