using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    public class ComponentTests
    {
        const string kNotAttached = "The component is not attached to any game object!";

        struct Call
        {
            public string name;
            public Action action;
            public Call(string name, Action action)
            {
                this.name = name;
                this.action = action;
            }
        }

        // Every member that needs the game object, on the component c.
        static Call[] GameObjectMembers(Component c)
        {
            return new[] {
                new Call("transform", () => { Transform t = c.transform; }),
                new Call("rigidbody", () => { Rigidbody r = c.rigidbody; }),
                new Call("particleSystem", () => { ParticleSystem p = c.particleSystem; }),
                new Call("GetComponent", () => c.GetComponent(typeof(Transform))),
                new Call("GetComponents", () => c.GetComponents(typeof(Transform))),
                new Call("GetComponents<T>", () => c.GetComponents<Transform>()),
                new Call("active set", () => c.active = true),
                new Call("tag get", () => { string tag = c.tag; }),
                new Call("tag set", () => c.tag = "Player"),
                new Call("CompareTag", () => c.CompareTag("Untagged")),
            };
        }

        [Test]
        public void AComponentWithoutAGameObjectRaisesTheEngineException()
        {
            Transform lone = BaseClassProbe.MakeUnattachedTransform();
            Assert.IsNull(lone.gameObject);
            Assert.IsFalse(lone.active);
            foreach (Call call in GameObjectMembers(lone))
                BaseClassProbe.ThrowsEngineException(kNotAttached, call.action, call.name);
            BaseClassProbe.ThrowsEngineException("Tag: Undefined tag is not defined!",
                                                 () => lone.CompareTag("Undefined tag"),
                                                 "the tag is checked first");
            BaseClassProbe.DestroyNative(lone);
        }

        [Test]
        public void ADestroyedComponentRaisesTheEmptyNullReference()
        {
            Transform gone = BaseClassProbe.MakeUnattachedTransform();
            BaseClassProbe.DestroyNative(gone);
            foreach (Call call in GameObjectMembers(gone))
                BaseClassProbe.ThrowsEmptyNullReference(call.action, call.name);
            BaseClassProbe.ThrowsEmptyNullReference(() => { GameObject g = gone.gameObject; },
                                                    "gameObject");
            BaseClassProbe.ThrowsEmptyNullReference(() => { bool a = gone.active; }, "active get");
            BaseClassProbe.ThrowsEngineException("Tag: Undefined tag is not defined!",
                                                 () => gone.CompareTag("Undefined tag"),
                                                 "even on a destroyed component");
            Assert.Throws<NullReferenceException>(() => gone.GetComponent("Transform"),
                                                  "the managed forms go through gameObject");
        }

        [Test]
        public void SiblingAccessorsFindOnlyWhatIsThere()
        {
            var host = new GameObject("Host");
            Transform transform = host.transform;
            Assert.IsTrue(transform.transform == transform);
            Assert.IsTrue(transform.gameObject == host);
            Component[] absent = {
                transform.rigidbody, transform.camera, transform.light, transform.animation,
                transform.constantForce, transform.renderer, transform.audio, transform.guiText,
                transform.networkView, transform.guiElement, transform.guiTexture,
                transform.collider, transform.hingeJoint, transform.particleEmitter,
                transform.particleSystem,
            };
            for (int i = 0; i < absent.Length; ++i)
                Assert.IsNull(absent[i], "accessor " + i);
            Object.DestroyImmediate(host);
        }

        [Test]
        public void ComponentQueriesByTypeAndName()
        {
            var host = new GameObject("Queried");
            Transform transform = host.transform;
            Assert.IsTrue(transform.GetComponent<Transform>() == transform);
            Assert.IsTrue(transform.GetComponent(typeof(Component)) == transform, "by a base class");
            Assert.IsTrue(transform.GetComponent("Transform") == transform);
            Assert.IsNull(transform.GetComponent<Rigidbody>());
            Assert.IsNull(transform.GetComponent("NoSuchComponent"));

            Component[] plain = transform.GetComponents(typeof(Transform));
            Assert.AreEqual(typeof(Component[]), plain.GetType());
            Assert.AreEqual(1, plain.Length);
            Transform[] typed = transform.GetComponents<Transform>();
            Assert.AreEqual(1, typed.Length);
            Rigidbody[] none = transform.GetComponents<Rigidbody>();
            Assert.AreEqual(typeof(Rigidbody[]), none.GetType());
            Assert.AreEqual(0, none.Length);
            Object.DestroyImmediate(host);
        }

        [Test]
        public void ActiveStateAndTagAreTheGameObjects()
        {
            var host = new GameObject("Tagged");
            Transform transform = host.transform;
            transform.active = false;
            Assert.IsFalse(host.active);
            Assert.IsFalse(transform.active);
            transform.active = true;
            Assert.IsTrue(host.active);

            Assert.AreEqual("Untagged", transform.tag);
            transform.tag = "Player";
            Assert.AreEqual("Player", host.tag);
            Assert.IsTrue(transform.CompareTag("Player"));
            Assert.IsFalse(transform.CompareTag("Respawn"));
            BaseClassProbe.ThrowsEngineException("Tag: No such tag is not defined!",
                                                 () => transform.tag = "No such tag", "tag set");
            BaseClassProbe.SetTagNumber(host, 20000);
            BaseClassProbe.ThrowsEngineException("GameObject has undefined tag!",
                                                 () => { string tag = transform.tag; }, "tag get");
            Object.DestroyImmediate(host);
        }

        [Test]
        public void ChildQueriesGoThroughTheGameObject()
        {
            var parent = new GameObject("Parent");
            var child = new GameObject("Child");
            child.transform.parent = parent.transform;
            child.active = false;
            Transform transform = parent.transform;
            Assert.AreEqual(1, transform.GetComponentsInChildren(typeof(Transform)).Length,
                            "inactive children are skipped");
            Assert.AreEqual(2, transform.GetComponentsInChildren(typeof(Transform), true).Length);
            Assert.AreEqual(2, transform.GetComponentsInChildren<Transform>(true).Length);
            Assert.AreEqual(1, transform.GetComponentsInChildren<Transform>().Length);
            Assert.IsTrue(transform.GetComponentInChildren<Transform>() == transform);
            Object.DestroyImmediate(parent);
        }
    }
}
