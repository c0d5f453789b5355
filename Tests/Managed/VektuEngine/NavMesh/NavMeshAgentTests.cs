using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Navigation
{
    public class NavMeshAgentTests
    {
        static NavMeshAgent NewAgent(Vector3 position)
        {
            var gameObject = new GameObject("Agent");
            gameObject.transform.position = position;
            return gameObject.AddComponent<NavMeshAgent>();
        }

        static void InLevel(int fixture, Action test)
        {
            NavProbe.LoadLevel(fixture);
            try
            {
                test();
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void SettingsReadBackThroughTheComponent()
        {
            NavProbe.UnloadLevel();
            NavMeshAgent agent = null;
            string console = NavProbe.ConsoleOf(() => agent = NewAgent(Vector3.zero));
            Assert.IsTrue(console.Contains("Failed to create agent because there is no valid NavMesh"), console);
            Assert.AreEqual(0.5f, agent.radius);
            Assert.AreEqual(2.0f, agent.height);
            Assert.AreEqual(3.5f, agent.speed);
            Assert.AreEqual(120.0f, agent.angularSpeed);
            Assert.AreEqual(8.0f, agent.acceleration);
            Assert.AreEqual(0.0f, agent.stoppingDistance);
            Assert.AreEqual(0.0f, agent.baseOffset);
            Assert.AreEqual(-1, agent.walkableMask);
            Assert.AreEqual(ObstacleAvoidanceType.Finest, agent.obstacleAvoidanceType);
            Assert.IsTrue(agent.updatePosition);
            Assert.IsTrue(agent.updateRotation);
            Assert.IsTrue(agent.autoTraverseOffMeshLink);
            Assert.IsTrue(agent.autoRepath);

            agent.radius = 0.25f;
            agent.height = 1.5f;
            agent.speed = 1e20f;
            agent.angularSpeed = 90;
            agent.acceleration = 4;
            agent.stoppingDistance = 0.3f;
            agent.baseOffset = 0.2f;
            agent.walkableMask = 5;
            agent.obstacleAvoidanceType = ObstacleAvoidanceType.Coarse;
            agent.autoTraverseOffMeshLink = false;
            agent.autoRepath = false;
            Assert.AreEqual(0.25f, agent.radius);
            Assert.AreEqual(1.5f, agent.height);
            Assert.AreEqual(1e15f, agent.speed);
            Assert.AreEqual(90.0f, agent.angularSpeed);
            Assert.AreEqual(4.0f, agent.acceleration);
            Assert.AreEqual(0.3f, agent.stoppingDistance);
            Assert.AreEqual(0.2f, agent.baseOffset);
            Assert.AreEqual(5, agent.walkableMask);
            Assert.AreEqual(ObstacleAvoidanceType.Coarse, agent.obstacleAvoidanceType);
            Assert.IsFalse(agent.autoTraverseOffMeshLink);
            Assert.IsFalse(agent.autoRepath);

            // Values that are not numbers and types beyond the crowd's levels are refused.
            agent.radius = float.NaN;
            agent.obstacleAvoidanceType = (ObstacleAvoidanceType)9;
            agent.obstacleAvoidanceType = (ObstacleAvoidanceType)(-1);
            Assert.AreEqual(0.25f, agent.radius);
            Assert.AreEqual(ObstacleAvoidanceType.Coarse, agent.obstacleAvoidanceType);
            Object.DestroyImmediate(agent.gameObject);
        }

        [Test]
        public void AnAgentThatIsNotPlacedSaysSo()
        {
            NavProbe.UnloadLevel();
            NavMeshAgent agent = null;
            NavProbe.ConsoleOf(() => agent = NewAgent(Vector3.zero));
            bool accepted = true;
            string console = NavProbe.ConsoleOf(() => accepted = agent.SetDestination(Vector3.one));
            Assert.IsFalse(accepted);
            Assert.IsTrue(console.Contains("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), console);
            console = NavProbe.ConsoleOf(() => agent.destination = Vector3.one);
            Assert.IsTrue(console.Contains("\"SetDestination\""), console);
            console = NavProbe.ConsoleOf(() => Assert.AreEqual(float.PositiveInfinity, agent.remainingDistance));
            Assert.IsTrue(console.Contains("\"GetRemainingDistance\""), console);
            console = NavProbe.ConsoleOf(() => agent.GetLayerCost(1));
            Assert.IsTrue(console.Contains("\"GetLayerCost\""), console);

            NavMeshPath path = agent.path;
            Assert.AreEqual(NavPathStatus.Invalid, path.status);
            Assert.AreEqual(0, path.corners.Length);
            Assert.IsFalse(agent.hasPath);
            Assert.IsFalse(agent.isOnOffMeshLink);
            Assert.AreEqual(NavPathStatus.Invalid, agent.pathStatus);
            Assert.IsFalse(agent.currentOffMeshLinkData.valid);
            Assert.IsNull(agent.currentOffMeshLinkData.offMeshLink);
            Object.DestroyImmediate(agent.gameObject);
        }

        [Test]
        public void AnAgentWalksToItsDestination()
        {
            InLevel(NavProbe.FlatTile, () =>
            {
                NavMeshAgent agent = NewAgent(new Vector3(1, 0, 1));
                Assert.IsTrue(agent.SetDestination(new Vector3(8, 0, 8)));
                Assert.AreEqual(new Vector3(8, 0, 8), agent.destination);
                Assert.IsTrue(agent.pathPending);
                NavProbe.Frames(1);
                Assert.IsFalse(agent.pathPending);
                Assert.IsTrue(agent.hasPath);
                Assert.AreEqual(NavPathStatus.Complete, agent.pathStatus);
                Assert.AreEqual(new Vector3(8, 0, 8), agent.pathEndPosition);
                Assert.AreEqual(new Vector3(8, 0, 8), agent.steeringTarget);
                Assert.IsFalse(agent.isPathStale);

                NavMeshPath path = agent.path;
                Assert.AreEqual(NavPathStatus.Complete, path.status);
                Assert.AreEqual(new Vector3(8, 0, 8), path.corners[path.corners.Length - 1]);

                NavProbe.Frames(10);
                Assert.IsTrue(agent.transform.position.x > 1.1f, "walked: " + agent.transform.position);
                Assert.AreEqual(agent.transform.position, agent.nextPosition);
                Assert.IsTrue(agent.velocity.magnitude > 0.5f);
                Assert.IsTrue(agent.desiredVelocity.magnitude > 0.5f);
                for (int i = 0; i < 200 && agent.remainingDistance > 0.05f; ++i)
                    NavProbe.Frames(1);
                Assert.IsTrue(Vector3.Distance(agent.transform.position, new Vector3(8, 0, 8)) < 0.06f, "arrived: " + agent.transform.position);
                Object.DestroyImmediate(agent.gameObject);
            });
        }

        [Test]
        public void PathsCopySetAndCalculate()
        {
            InLevel(NavProbe.FlatTile, () =>
            {
                NavMeshAgent agent = NewAgent(new Vector3(1, 0, 1));
                var planned = new NavMeshPath();
                Assert.IsTrue(agent.CalculatePath(new Vector3(8, 0, 2), planned));
                Assert.IsFalse(agent.hasPath, "calculating does not follow");
                Vector3[] corners = planned.corners;
                Assert.IsTrue(agent.SetPath(planned));
                Assert.AreEqual(NavPathStatus.Complete, agent.pathStatus);
                Assert.AreEqual(new Vector3(8, 0, 2), agent.pathEndPosition);

                // Copying into a path keeps the corners it has worked out.
                agent.CopyPathTo(planned);
                Assert.IsTrue(ReferenceEquals(corners, planned.corners));
                // An empty path leaves the agent standing.
                agent.path = new NavMeshPath();
                Assert.IsFalse(agent.hasPath);
                Assert.AreEqual(1, agent.path.corners.Length);

                agent.ResetPath();
                Assert.IsFalse(agent.hasPath);
                Object.DestroyImmediate(agent.gameObject);
            });
        }

        [Test]
        public void MovesStopsResumesAndQueriesFromTheAgent()
        {
            InLevel(NavProbe.FlatTile, () =>
            {
                NavMeshAgent agent = NewAgent(new Vector3(2, 0, 2));
                agent.Move(new Vector3(1, 0, 0.5f));
                Assert.AreEqual(new Vector3(3, 0, 2.5f), agent.transform.position);
                agent.nextPosition = new Vector3(4, 0, 4);
                Assert.AreEqual(new Vector3(4, 0, 4), agent.nextPosition);

                agent.Stop(true);
                Assert.IsFalse(agent.updatePosition);
                Assert.IsFalse(agent.updateRotation);
                agent.Resume();
                Assert.IsTrue(agent.updatePosition);
                Assert.IsTrue(agent.updateRotation);
                agent.Stop();
                Assert.IsTrue(agent.updatePosition);

                NavMeshHit hit;
                Assert.IsTrue(agent.Raycast(new Vector3(15, 0, 4), out hit));
                Assert.AreEqual(10.0f, hit.position.x);
                Assert.IsTrue(agent.FindClosestEdge(out hit));
                Assert.IsFalse(agent.SamplePathPosition(-1, 0, out hit));
                Assert.AreEqual(0.0f, hit.distance);
                // Resuming took the agent back to its transform, which no frame had moved.
                Assert.AreEqual(new Vector3(3, 0, 2.5f), hit.position);

                agent.velocity = new Vector3(1, 0, 0);
                agent.SetLayerCost(5, 3);
                Assert.AreEqual(3.0f, agent.GetLayerCost(5));
                string console = NavProbe.ConsoleOf(() => Assert.AreEqual(0.0f, agent.GetLayerCost(-1)));
                Assert.IsTrue(console.Contains("Index out of bounds"), console);
                Object.DestroyImmediate(agent.gameObject);
            });
        }

        [Test]
        public void OffMeshLinksAreReadSwitchedAndCompleted()
        {
            InLevel(NavProbe.Gap, () =>
            {
                var linkObject = new GameObject("Link");
                var link = linkObject.AddComponent<OffMeshLink>();
                NavProbe.BindLink(link);
                NavMeshAgent agent = NewAgent(new Vector3(1, 0, 2));
                agent.autoTraverseOffMeshLink = false;
                Assert.IsTrue(agent.SetDestination(new Vector3(8.5f, 0, 2)));
                for (int i = 0; i < 200 && !agent.isOnOffMeshLink; ++i)
                    NavProbe.Frames(1);
                Assert.IsTrue(agent.isOnOffMeshLink);
                Assert.IsTrue(link.occupied);

                OffMeshLinkData data = agent.currentOffMeshLinkData;
                Assert.IsTrue(data.valid);
                Assert.IsTrue(data.activated);
                Assert.AreEqual(7, data.linkType);
                Assert.AreEqual(new Vector3(3.5f, 0, 2), data.startPos);
                Assert.AreEqual(new Vector3(6.5f, 0, 2), data.endPos);
                Assert.AreEqual(link, data.offMeshLink);

                agent.ActivateCurrentOffMeshLink(false);
                Assert.IsFalse(link.activated, "the component's flag follows");
                Assert.IsFalse(agent.currentOffMeshLinkData.activated);
                agent.ActivateCurrentOffMeshLink(true);

                agent.CompleteOffMeshLink();
                Assert.IsFalse(agent.isOnOffMeshLink);
                Assert.IsFalse(link.occupied);
                Object.DestroyImmediate(agent.gameObject);
                Object.DestroyImmediate(linkObject);
            });
        }

        [Test]
        public void NullsAndGoneAgentsThrow()
        {
            InLevel(NavProbe.FlatTile, () =>
            {
                NavMeshAgent agent = NewAgent(new Vector3(2, 0, 2));
                var copied = Assert.Throws<NullReferenceException>(() => agent.CopyPathTo(null));
                Assert.AreEqual("(null)", copied.Message);
                Assert.Throws<NullReferenceException>(() => agent.SetPath(null));
                Assert.Throws<NullReferenceException>(() => agent.CalculatePath(Vector3.one, null));
                Assert.Throws<NullReferenceException>(() => NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null));

                Object.DestroyImmediate(agent.gameObject);
                var gone = Assert.Throws<NullReferenceException>(() => { var unused = agent.speed; });
                Assert.AreEqual("", gone.Message);
                Assert.Throws<NullReferenceException>(() => agent.SetDestination(Vector3.one));
                Assert.Throws<NullReferenceException>(() => { var unused = agent.destination; });
                Assert.Throws<NullReferenceException>(() => agent.Stop());
                Assert.Throws<NullReferenceException>(() => { var unused = agent.path; });
                Assert.Throws<NullReferenceException>(() => { var unused = agent.currentOffMeshLinkData; });
                NavMeshHit hit;
                Assert.Throws<NullReferenceException>(() => agent.SamplePathPosition(-1, 1, out hit));
            });
        }
    }
}
