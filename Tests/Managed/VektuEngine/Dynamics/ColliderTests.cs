using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The colliders' script members on colliders made as scripts make them.
    public class ColliderTests
    {
        static T Make<T>(string name, Vector3 position) where T : Collider
        {
            DynamicsProbe.UsePhysicsManager();
            var made = new GameObject(name);
            made.transform.position = position;
            return made.AddComponent<T>();
        }

        static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            MadeObjects.Near(expected, actual, tolerance, what);
        }

        [Test]
        public void MaterialGivesTheColliderItsOwnInstanceAndSharedMaterialChangesNothing()
        {
            BoxCollider plain = Make<BoxCollider>("Plain", Vector3.zero);
            Assert.IsNull(plain.sharedMaterial);
            Assert.IsNull(plain.sharedMaterial, "reading the shared material makes none");
            PhysicMaterial own = plain.material;
            Assert.AreEqual("Default (Instance)", own.name);
            Assert.AreEqual(own, plain.material, "the same instance the second time");
            Assert.AreEqual(own, plain.sharedMaterial, "the collider uses its instance from then on");

            BoxCollider shared = Make<BoxCollider>("Shared", Vector3.zero);
            var ice = new PhysicMaterial("Ice");
            ice.dynamicFriction = 0.05f;
            shared.sharedMaterial = ice;
            Assert.AreEqual(ice, shared.sharedMaterial);
            PhysicMaterial copy = shared.material;
            Assert.AreEqual("Ice (Instance)", copy.name);
            Assert.AreNotEqual(ice, copy);
            Assert.AreEqual(0.05f, copy.dynamicFriction);
            Assert.AreEqual(copy, shared.sharedMaterial);
            shared.material = ice;
            Assert.AreEqual(ice, shared.sharedMaterial, "the setter takes the material as it is");
            shared.sharedMaterial = null;
            Assert.IsNull(shared.sharedMaterial);
            Object.DestroyImmediate(plain.gameObject);
            Object.DestroyImmediate(shared.gameObject);
            Object.DestroyImmediate(ice);
        }

        [Test]
        public void ADisabledColliderHasNoBodyAndNoRaycastHitsIt()
        {
            BoxCollider box = Make<BoxCollider>("Box", new Vector3(0, 0, 5));
            Rigidbody body = box.gameObject.AddComponent<Rigidbody>();
            body.useGravity = false;
            Assert.IsTrue(box.enabled);
            Assert.AreEqual(body, box.attachedRigidbody);
            var ray = new Ray(Vector3.zero, Vector3.forward);
            RaycastHit hit;
            Assert.IsTrue(box.Raycast(ray, out hit, 10));
            Assert.AreEqual(box, hit.collider);
            Assert.IsTrue(Mathf.Abs(hit.distance - 4.5f) < 1e-3f, "distance " + hit.distance);
            Assert.IsFalse(box.Raycast(ray, out hit, 4));
            Assert.IsNull(hit.collider, "a miss clears the collider");
            box.enabled = false;
            Assert.IsFalse(box.enabled);
            Assert.IsNull(box.attachedRigidbody, "no shape, no body");
            Assert.IsFalse(box.Raycast(ray, out hit, 10));
            Assert.IsNull(hit.collider);
            box.enabled = true;
            Assert.AreEqual(body, box.attachedRigidbody);
            Object.DestroyImmediate(box.gameObject);
        }

        [Test]
        public void BoundsTriggerAndTheClosestPointReachTheCollider()
        {
            SphereCollider sphere = Make<SphereCollider>("Sphere", new Vector3(1, 2, 3));
            sphere.radius = 2;
            Bounds bounds = sphere.bounds;
            Near(new Vector3(1, 2, 3), bounds.center, 1e-4f, "centre");
            Near(new Vector3(2, 2, 2), bounds.extents, 1e-3f, "extents");
            Near(new Vector3(3, 2, 3), sphere.ClosestPointOnBounds(new Vector3(9, 2, 3)), 1e-3f, "closest point");
            Near(new Vector3(1, 2, 3), sphere.ClosestPointOnBounds(new Vector3(1, 2, 3)), 1e-6f, "inside");
            Assert.IsFalse(sphere.isTrigger);
            sphere.isTrigger = true;
            Assert.IsTrue(sphere.isTrigger);
            Object.DestroyImmediate(sphere.gameObject);
        }

        [Test]
        public void TheDerivedCollidersReadBackTheirSizes()
        {
            BoxCollider box = Make<BoxCollider>("Box", Vector3.zero);
            box.center = new Vector3(0, 1, 0);
            box.size = new Vector3(2, 4, 6);
            Assert.AreEqual(new Vector3(0, 1, 0), box.center);
            Assert.AreEqual(new Vector3(1, 2, 3), box.extents);
            box.extents = new Vector3(0.5f, 1.5f, 2.5f);
            Assert.AreEqual(new Vector3(1, 3, 5), box.size, "extents set the size to twice them");
            Assert.AreEqual(new Vector3(0.5f, 1.5f, 2.5f), box.extents);

            SphereCollider sphere = Make<SphereCollider>("Sphere", Vector3.zero);
            sphere.center = new Vector3(1, 0, 0);
            sphere.radius = 0.75f;
            Assert.AreEqual(new Vector3(1, 0, 0), sphere.center);
            Assert.AreEqual(0.75f, sphere.radius);

            CapsuleCollider capsule = Make<CapsuleCollider>("Capsule", Vector3.zero);
            capsule.center = new Vector3(0, 0, 1);
            capsule.radius = 0.25f;
            capsule.height = 3;
            capsule.direction = 7;
            Assert.AreEqual(new Vector3(0, 0, 1), capsule.center);
            Assert.AreEqual(0.25f, capsule.radius);
            Assert.AreEqual(3.0f, capsule.height);
            Assert.AreEqual(7, capsule.direction, "any direction is stored");

            RaycastCollider ray = Make<RaycastCollider>("Ray", Vector3.zero);
            ray.center = new Vector3(0, 2, 0);
            ray.length = 4;
            Assert.AreEqual(new Vector3(0, 2, 0), ray.center);
            Assert.AreEqual(4.0f, ray.length);

            MeshCollider mesh = Make<MeshCollider>("Mesh", Vector3.zero);
            mesh.convex = true;
            mesh.smoothSphereCollisions = true;
            Assert.IsTrue(mesh.convex);
            Assert.IsTrue(mesh.smoothSphereCollisions);
            mesh.mesh = null;
            Assert.IsNull(mesh.sharedMesh);
            Assert.IsNull(mesh.mesh);

            foreach (Collider each in new Collider[] { box, sphere, capsule, ray, mesh })
                Object.DestroyImmediate(each.gameObject);
        }

        [Test]
        public void ADestroyedColliderRaisesTheNullObjectErrorFromEveryClass()
        {
            BoxCollider box = Make<BoxCollider>("Box", Vector3.zero);
            SphereCollider sphere = Make<SphereCollider>("Sphere", Vector3.zero);
            CapsuleCollider capsule = Make<CapsuleCollider>("Capsule", Vector3.zero);
            MeshCollider mesh = Make<MeshCollider>("Mesh", Vector3.zero);
            RaycastCollider ray = Make<RaycastCollider>("Ray", Vector3.zero);
            foreach (Collider each in new Collider[] { box, sphere, capsule, mesh, ray })
                Object.DestroyImmediate(each.gameObject);
            RaycastHit hit;
            var members = new Dictionary<string, Action> {
                { "enabled", () => { var unused = box.enabled; } },
                { "material", () => { var unused = box.material; } },
                { "sharedMaterial", () => box.sharedMaterial = null },
                { "bounds", () => { var unused = box.bounds; } },
                { "Raycast", () => box.Raycast(new Ray(Vector3.zero, Vector3.up), out hit, 1) },
                { "extents", () => { var unused = box.extents; } },
                { "radius", () => sphere.radius = 1 },
                { "direction", () => { var unused = capsule.direction; } },
                { "mesh", () => { var unused = mesh.mesh; } },
                { "convex", () => mesh.convex = true },
                { "length", () => { var unused = ray.length; } },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
        }
    }
}
