using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    public class ConstantForceTests
    {
        [Test]
        public void TheFourVectorsAreTheComponentsAndItBringsItsBody()
        {
            var gameObject = new GameObject("Pushed");
            var push = gameObject.AddComponent<ConstantForce>();
            Assert.IsNotNull(gameObject.rigidbody, "a constant force needs a rigid body");
            Assert.AreEqual(push, gameObject.constantForce);
            Assert.AreEqual(Vector3.zero, push.force);
            push.force = new Vector3(1, 2, 3);
            push.relativeForce = new Vector3(4, 5, 6);
            push.torque = new Vector3(7, 8, 9);
            push.relativeTorque = new Vector3(10, 11, 12);
            Assert.AreEqual(new Vector3(1, 2, 3), push.force);
            Assert.AreEqual(new Vector3(4, 5, 6), push.relativeForce);
            Assert.AreEqual(new Vector3(7, 8, 9), push.torque);
            Assert.AreEqual(new Vector3(10, 11, 12), push.relativeTorque);
            Object.DestroyImmediate(gameObject);
        }

        [Test]
        public void AGoneConstantForceThrowsOnEveryVector()
        {
            var gameObject = new GameObject("Gone");
            var push = gameObject.AddComponent<ConstantForce>();
            Object.DestroyImmediate(gameObject);
            Assert.Throws<NullReferenceException>(() => { var unused = push.force; });
            Assert.Throws<NullReferenceException>(() => push.relativeTorque = Vector3.one);
        }
    }
}
