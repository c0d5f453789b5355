using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIElements
{
    public class ProceduralMaterialTests
    {
        [Test]
        public void ANewOneIsAMaterialOfEmptyShaderTextAndStoppingRebuildsDoesNothing()
        {
            ProceduralMaterial material = new ProceduralMaterial();
            try
            {
                Assert.IsTrue(material is Material);
                Assert.IsNotNull(material.shader);
                ProceduralMaterial.StopRebuilds();
            }
            finally
            {
                Object.DestroyImmediate(material);
            }
        }
    }
}
