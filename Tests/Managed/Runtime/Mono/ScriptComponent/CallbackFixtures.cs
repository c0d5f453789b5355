using System;
using VektuEngine;

// Scripts that record each callback the engine calls on them.
namespace VektuTests.ScriptComponent
{
    public class Lifecycle : MonoBehaviour
    {
        protected virtual string Tag { get { return "L"; } }
        void Awake() { Events.Add(Tag + ".Awake"); }
        void OnEnable() { Events.Add(Tag + ".OnEnable"); }
        void Start() { Events.Add(Tag + ".Start"); }
        void FixedUpdate() { Events.Add(Tag + ".FixedUpdate"); }
        void Update() { Events.Add(Tag + ".Update"); }
        void LateUpdate() { Events.Add(Tag + ".LateUpdate"); }
        void OnDisable() { Events.Add(Tag + ".OnDisable"); }
        void OnDestroy() { Events.Add(Tag + ".OnDestroy"); }
    }

    public class OtherLifecycle : Lifecycle
    {
        protected override string Tag { get { return "O"; } }
    }

    public class ThrowsInUpdate : MonoBehaviour
    {
        void Update()
        {
            Events.Add("T.Update");
            throw new InvalidOperationException("update failed");
        }

        void LateUpdate() { Events.Add("T.LateUpdate"); }
    }

    public class DisablesInAwake : MonoBehaviour
    {
        void Awake()
        {
            Events.Add("D.Awake");
            enabled = false;
        }

        void OnEnable() { Events.Add("D.OnEnable"); }
        void Update() { Events.Add("D.Update"); }
    }

    public class StartOnly : MonoBehaviour
    {
        void Start() { Events.Add("S.Start"); }
    }

    public class ThrowsInConstructor : MonoBehaviour
    {
        public ThrowsInConstructor()
        {
            throw new ArgumentException("constructor failed");
        }

        void Awake() { Events.Add("C.Awake"); }
    }

    public class UpdateOnly : MonoBehaviour
    {
        void Update() { Events.Add("U.Update"); }
    }
}

namespace VektuTests.ScriptComponent
{
    public abstract class AbstractScript : MonoBehaviour
    {
    }

    public class NotAScript
    {
    }

    public class EngineMessages : MonoBehaviour
    {
        void OnPreRender() { Events.Add("M.OnPreRender"); }
        void OnBecameVisible() { Events.Add("M.OnBecameVisible"); }
        void OnJointBreak(float force) { Events.Add("M.OnJointBreak(" + force + ")"); }
    }
}
