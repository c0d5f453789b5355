using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    // A script that destroys itself, or its game object, from Awake or OnEnable, which run while
    // AddComponent adds it; it notes every callback it gets.
    public abstract class SelfDestroyer : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();

        protected abstract bool InAwake { get; }
        protected abstract bool WholeGameObject { get; }

        void Awake()
        {
            calls.Add("Awake");
            if (InAwake)
                DestroyTarget();
        }

        void OnEnable()
        {
            calls.Add("OnEnable");
            if (!InAwake)
                DestroyTarget();
        }

        void Start() { calls.Add("Start"); }
        void Update() { calls.Add("Update"); }
        void OnGUI() { calls.Add("OnGUI"); }
        void OnDisable() { calls.Add("OnDisable"); }
        void OnDestroy() { calls.Add("OnDestroy"); }

        void DestroyTarget()
        {
            if (WholeGameObject)
                DestroyImmediate(gameObject);
            else
                DestroyImmediate(this);
        }
    }

    public class DestroysItselfInAwake : SelfDestroyer
    {
        protected override bool InAwake { get { return true; } }
        protected override bool WholeGameObject { get { return false; } }
    }

    public class DestroysItselfInOnEnable : SelfDestroyer
    {
        protected override bool InAwake { get { return false; } }
        protected override bool WholeGameObject { get { return false; } }
    }

    public class DestroysItsGameObjectInAwake : SelfDestroyer
    {
        protected override bool InAwake { get { return true; } }
        protected override bool WholeGameObject { get { return true; } }
    }

    public class DestroysItsGameObjectInOnEnable : SelfDestroyer
    {
        protected override bool InAwake { get { return false; } }
        protected override bool WholeGameObject { get { return true; } }
    }

    public class SelfDestructionTests
    {
        struct Case
        {
            public Type script;
            public bool wholeGameObject;
            public string calls;
            public Case(Type script, bool wholeGameObject, string calls)
            {
                this.script = script;
                this.wholeGameObject = wholeGameObject;
                this.calls = calls;
            }
        }

        static readonly Case[] s_Cases = {
            new Case(typeof(DestroysItselfInAwake), false, "Awake OnDisable OnDestroy"),
            new Case(typeof(DestroysItselfInOnEnable), false, "Awake OnEnable OnDisable OnDestroy"),
            new Case(typeof(DestroysItsGameObjectInAwake), true, "Awake OnDisable OnDestroy"),
            new Case(typeof(DestroysItsGameObjectInOnEnable), true, "Awake OnEnable OnDisable OnDestroy"),
        };

        public SelfDestructionTests()
        {
            foreach (Case c in s_Cases)
                BaseClassProbe.RegisterRuntimeScript(c.script);
            BaseClassProbe.RegisterRuntimeScript(typeof(MessageReceiver));
        }

        [Test]
        public void AScriptThatDestroysItselfWhileBeingAddedLeavesNothingBehind()
        {
            foreach (Case c in s_Cases)
            {
                string name = c.script.Name;
                var host = new GameObject("Host of " + name);
                SelfDestroyer.calls.Clear();
                Component added = null;
                string console = BaseClassProbe.Console(() => added = host.AddComponent(c.script));
                Assert.IsTrue(added == null, name + " is gone");
                Assert.AreEqual(c.calls, string.Join(" ", SelfDestroyer.calls.ToArray()), name);
                Assert.AreEqual("", console, name);
                if (c.wholeGameObject)
                {
                    Assert.IsTrue(host == null, name + ": its game object is gone");
                    continue;
                }
                Assert.IsTrue(host, name + ": its game object stays");
                Assert.AreEqual(1, host.GetComponents<Component>().Length, name);
                // The game object takes the next script as usual.
                SelfDestroyer.calls.Clear();
                Assert.IsTrue(host.AddComponent<MessageReceiver>(), name + ": next script");
                Object.DestroyImmediate(host);
                Assert.AreEqual("", string.Join(" ", SelfDestroyer.calls.ToArray()), name);
            }
        }
    }
}
