using VektuEngine;
using VektuTesting;

namespace VektuTests.Cameras
{
    // This device draws no gizmos: every call is accepted, the state reads its defaults.
    public class GizmosTests
    {
        [Test]
        public void TheColourReadsWhiteAndTheMatrixTheIdentityWhateverWasSet()
        {
            Gizmos.color = Color.red;
            Assert.AreEqual(Color.white, Gizmos.color);
            Matrix4x4 moved = Matrix4x4.Scale(new Vector3(2, 3, 4));
            Gizmos.matrix = moved;
            Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix);
        }

        [Test]
        public void EveryDrawAcceptsAnyArgumentsAndDrawsNothing()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
            string console = CameraProbe.Console(() => {
                Gizmos.DrawRay(Vector3.zero, Vector3.up);
                Gizmos.DrawRay(new Ray(Vector3.zero, Vector3.up));
                Gizmos.DrawLine(Vector3.zero, Vector3.one);
                Gizmos.DrawWireSphere(Vector3.zero, 1);
                Gizmos.DrawSphere(Vector3.zero, -1);
                Gizmos.DrawWireCube(Vector3.zero, Vector3.one);
                Gizmos.DrawCube(Vector3.zero, Vector3.one);
                Gizmos.DrawIcon(Vector3.zero, null);
                Gizmos.DrawIcon(Vector3.zero, "icon", false);
                Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null);
                Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null, null);
                Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null, 1, 2, 3, 4);
                Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null, 1, 2, 3, 4, null);
                Gizmos.DrawFrustum(Vector3.zero, 60, 10, 0.1f, 1);
            });
            Assert.AreEqual("", console);
        }
    }
}
