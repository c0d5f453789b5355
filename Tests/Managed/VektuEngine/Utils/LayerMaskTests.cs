using VektuEngine;
using VektuTesting;

namespace VektuTests.Utils
{
    public class LayerMaskTests
    {
        [Test]
        public void AMaskConvertsToAndFromItsInt()
        {
            LayerMask everything = -1;
            Assert.AreEqual(-1, everything.value);
            for (int layer = 0; layer < 32; ++layer)
                Assert.IsTrue((everything & (1 << layer)) != 0, "layer " + layer);
            LayerMask mask = new LayerMask();
            Assert.AreEqual(0, (int)mask);
            mask.value = 1 << 4;
            int asInt = mask;
            Assert.AreEqual(16, asInt);
        }

        [Test]
        public void LayerNamesBothWays()
        {
            string[] names = { "Default", "TransparentFX", "Ignore Raycast", "", "Water" };
            for (int layer = 0; layer < names.Length; ++layer)
            {
                Assert.AreEqual(names[layer], LayerMask.LayerToName(layer), "layer " + layer);
                if (names[layer] != "")
                    Assert.AreEqual(layer, LayerMask.NameToLayer(names[layer]), names[layer]);
            }
            Assert.AreEqual(-1, LayerMask.NameToLayer("No such layer"));
            Assert.AreEqual(-1, LayerMask.NameToLayer("default"), "names are case-sensitive");
        }

        [Test]
        public void AnIndexOutsideTheLayersIsLoggedAndHasNoName()
        {
            foreach (int layer in new[] { 32, -1, int.MaxValue })
            {
                UtilsProbe.BeginConsole();
                Assert.AreEqual("", LayerMask.LayerToName(layer), "layer " + layer);
                string console = UtilsProbe.EndConsole();
                Assert.IsTrue(console.Contains("Layer index out of bounds"), layer + ": " + console);
            }
            Assert.AreEqual("", LayerMask.LayerToName(31), "an unnamed layer, without an error");
        }
    }
}
