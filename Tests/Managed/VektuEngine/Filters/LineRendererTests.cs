using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The line renderer's points, widths, colours and space as scripts set them.
    public class LineRendererTests
    {
        static LineRenderer NewLine(out GameObject go)
        {
            go = new GameObject("Line");
            return (LineRenderer)go.AddComponent(typeof(LineRenderer));
        }

        [Test]
        public void PointsKeepTheirPlacesAsTheCountChangesAndTwoAreNeededToDraw()
        {
            Assert.IsTrue(FiltersProbe.NewLevel(), "a level with a scene");
            GameObject go;
            LineRenderer line = NewLine(out go);
            try
            {
                line.SetVertexCount(1);
                FiltersProbe.UpdateAllRenderers();
                Assert.IsFalse(FiltersProbe.HasContent(line), "one point draws nothing");
                Assert.IsFalse(FiltersProbe.IsInScene(line), "and leaves the scene");

                line.SetVertexCount(2);
                line.SetPosition(0, new Vector3(1, 2, 3));
                line.SetPosition(1, new Vector3(-1, 0, 5));
                FiltersProbe.UpdateAllRenderers();
                Assert.IsTrue(FiltersProbe.HasContent(line));
                Assert.IsTrue(FiltersProbe.IsInScene(line), "two points join the scene");

                line.SetVertexCount(3);
                Assert.AreSequenceEqual(new[] { new Vector3(1, 2, 3), new Vector3(-1, 0, 5), Vector3.zero },
                                        FiltersProbe.LinePoints(line), "the first points kept, the new one at the origin");
                line.SetVertexCount(1);
                Assert.AreSequenceEqual(new[] { new Vector3(1, 2, 3) }, FiltersProbe.LinePoints(line));
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void ADrawnLineCoversThePixelsBetweenItsPointsAndNoMore()
        {
            Assert.IsTrue(FiltersProbe.NewLevel(), "no headless GL device");
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.transform.position = new Vector3(0, 0, -5);
            viewer.camera.clearFlags = CameraClearFlags.SolidColor;
            viewer.camera.backgroundColor = Color.black;
            GameObject go;
            LineRenderer line = NewLine(out go);
            Color red = Color.red;
            Material material = FiltersProbe.MakeColorMaterial(ref red);
            try
            {
                line.sharedMaterials = new[] { material };
                // From the middle of the screen to the right, half a unit wide.
                line.SetVertexCount(2);
                line.SetPosition(0, Vector3.zero);
                line.SetPosition(1, new Vector3(2, 0, 0));
                line.SetWidth(0.5f, 0.5f);
                FiltersProbe.RenderCameras();
                var redPixel = new Color32(255, 0, 0, 255);
                var black = new Color32(0, 0, 0, 255);
                foreach (int x in new[] { 34, 40, 50 })
                    Assert.AreEqual(redPixel, FiltersProbe.ReadPixel(x, 32), "on the line at x " + x);
                Assert.AreEqual(black, FiltersProbe.ReadPixel(60, 32), "past the end point");
                Assert.AreEqual(black, FiltersProbe.ReadPixel(20, 32), "before the start point");
                Assert.AreEqual(black, FiltersProbe.ReadPixel(40, 44), "above the band");

                line.SetVertexCount(1);
                FiltersProbe.RenderCameras();
                Assert.AreEqual(black, FiltersProbe.ReadPixel(40, 32), "one point draws nothing");
            }
            finally
            {
                Object.DestroyImmediate(viewer);
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(material);
            }
        }

        [Test]
        public void PositionsOutsideThePointsAndNegativeCountsAreRefused()
        {
            GameObject go;
            LineRenderer line = NewLine(out go);
            try
            {
                line.SetVertexCount(2);
                line.SetPosition(0, Vector3.one);
                line.SetPosition(1, Vector3.up);
                foreach (int index in new[] { 2, -1, int.MaxValue })
                {
                    string console = FiltersProbe.Console(() => line.SetPosition(index, new Vector3(7, 7, 7)));
                    Assert.IsTrue(console.Contains("LineRenderer.SetPosition index out of bounds!"), index + ": " + console);
                    Assert.AreSequenceEqual(new[] { Vector3.one, Vector3.up }, FiltersProbe.LinePoints(line), "index " + index);
                }

                string refused = FiltersProbe.Console(() => line.SetVertexCount(-3));
                Assert.IsTrue(refused.Contains("LineRenderer.SetVertexCount count must not be negative!"), refused);
                Assert.AreEqual(2, FiltersProbe.LinePoints(line).Length, "the points are kept");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void WidthsAreStoredAsGivenAndColoursClampedToBytes()
        {
            GameObject go;
            LineRenderer line = NewLine(out go);
            try
            {
                foreach (Vector2 widths in new[] { new Vector2(0.25f, 3), Vector2.zero, new Vector2(-1, 1e6f) })
                {
                    line.SetWidth(widths.x, widths.y);
                    Assert.AreEqual(widths, FiltersProbe.LineWidths(line));
                }

                line.SetColors(new Color(2, -1, 0.5f, 1), new Color(0, 0.25f, 1, 0));
                Color32[] stored = FiltersProbe.LineColors(line);
                Assert.AreEqual(new Color32(255, 0, 128, 255), stored[0]);
                Assert.AreEqual(new Color32(0, 64, 255, 0), stored[1]);

                Assert.IsTrue(line.useWorldSpace, "world space by default");
                line.useWorldSpace = false;
                Assert.IsFalse(line.useWorldSpace);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void EveryMemberOfADestroyedLineRaisesTheNullReference()
        {
            GameObject go;
            LineRenderer line = NewLine(out go);
            Object.DestroyImmediate(go);
            Action[] calls = {
                () => line.SetWidth(1, 1), () => line.SetColors(Color.red, Color.red), () => line.SetVertexCount(2),
                () => line.SetPosition(0, Vector3.zero), () => { bool b = line.useWorldSpace; },
                () => line.useWorldSpace = true,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
