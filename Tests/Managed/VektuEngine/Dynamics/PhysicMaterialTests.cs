using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    public class PhysicMaterialTests
    {
        [Test]
        public void ANewMaterialHasItsKitMaterialAtOnce()
        {
            var named = new PhysicMaterial("Ice");
            var unnamed = new PhysicMaterial();
            Assert.AreEqual("Ice", named.name);
            Assert.AreEqual("", unnamed.name);
            Assert.IsTrue(DynamicsProbe.KitMaterialIndex(named) >= 3);
            Assert.AreNotEqual(DynamicsProbe.KitMaterialIndex(named), DynamicsProbe.KitMaterialIndex(unnamed));
            Assert.AreEqual(0.4f, named.dynamicFriction);
            Assert.AreEqual(0.4f, named.staticFriction);
            Assert.AreEqual(0.0f, named.bounciness);
            Assert.AreEqual(PhysicMaterialCombine.Average, named.frictionCombine);
            Object.DestroyImmediate(named);
            Object.DestroyImmediate(unnamed);
        }

        [Test]
        public void PropertiesReachTheKitMaterial()
        {
            var material = new PhysicMaterial("Rubber");
            material.dynamicFriction = 0.9f;
            material.staticFriction = 1.1f;
            material.bounciness = 1.5f;
            material.dynamicFriction2 = 0.2f;
            material.staticFriction2 = 0.3f;
            material.frictionCombine = PhysicMaterialCombine.Maximum;
            material.bounceCombine = PhysicMaterialCombine.Multiply;
            Assert.AreEqual(0.9f, material.dynamicFriction);
            Assert.AreEqual(1.1f, material.staticFriction);
            Assert.AreEqual(0.2f, material.dynamicFriction2);
            Assert.AreEqual(0.3f, material.staticFriction2);
            Assert.AreEqual(PhysicMaterialCombine.Maximum, material.frictionCombine);
            Assert.AreEqual(PhysicMaterialCombine.Multiply, material.bounceCombine);
            Assert.AreEqual(0.9f, DynamicsProbe.KitDynamicFriction(material));
            Assert.AreEqual(1.5f, DynamicsProbe.KitRestitution(material), "set, the bounciness is not clamped");
            Object.DestroyImmediate(material);
        }

        [Test]
        public void OldNamesAreAliases()
        {
            var material = new PhysicMaterial();
            material.bouncyness = 0.25f;
            Assert.AreEqual(0.25f, material.bounciness);
            material.bounciness = 0.75f;
            Assert.AreEqual(0.75f, material.bouncyness);
            material.frictionDirection = new Vector3(0, 2, 0);
            Assert.AreEqual(new Vector3(0, 2, 0), material.frictionDirection2);
            Assert.IsTrue(DynamicsProbe.KitIsAnisotropic(material));
            material.frictionDirection2 = new Vector3(0, 0.05f, 0);
            Assert.AreEqual(new Vector3(0, 0.05f, 0), material.frictionDirection);
            Assert.IsFalse(DynamicsProbe.KitIsAnisotropic(material));
            Object.DestroyImmediate(material);
        }

        [Test]
        public void ADestroyedMaterialRefusesEveryProperty()
        {
            var material = new PhysicMaterial("Gone");
            Object.DestroyImmediate(material);
            Assert.IsTrue(material == null);
            var actions = new Action[] {
                () => { float value = material.dynamicFriction; },
                () => material.staticFriction = 1,
                () => material.bounciness = 1,
                () => { Vector3 value = material.frictionDirection2; },
                () => material.frictionCombine = PhysicMaterialCombine.Minimum,
            };
            foreach (Action action in actions)
                Assert.Throws<NullReferenceException>(action);
        }
    }
}
