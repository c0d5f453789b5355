using System;
using System.Collections.Generic;
using System.Reflection;
using VektuTesting;

namespace GameBaseTests
{
    public class GameNamesTests
    {
        static List<string> TextsOf(Type type)
        {
            var texts = new List<string>();
            foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Static))
            {
                if (field.FieldType == typeof(string))
                    texts.Add((string)field.GetValue(null));
            }
            return texts;
        }

        // Two names of one kind that agree would make one tag, clip or page stand for two.
        [Test]
        public void NamesOfOneKindAreUniqueAndNotEmpty()
        {
            Type[] kinds = {typeof(GameNames.Tags), typeof(GameNames.Clips), typeof(GameNames.Objects),
                            typeof(GameNames.Axes), typeof(GameNames.Keys), typeof(GameNames.Web),
                            typeof(GameNames.Web.Fields), typeof(GameNames.Texts)};
            foreach (Type kind in kinds)
            {
                List<string> texts = TextsOf(kind);
                Assert.IsTrue(texts.Count > 0, kind.Name);
                var seen = new HashSet<string>();
                foreach (string text in texts)
                {
                    Assert.IsFalse(string.IsNullOrEmpty(text), kind.Name);
                    Assert.IsTrue(seen.Add(text), kind.Name + " repeats \"" + text + "\"");
                }
            }
        }

        [Test]
        public void TheLayersTheGameReliesOnHaveTheirNumbers()
        {
            var expected = new[] {
                new {layer = GameNames.Layers.Characters, number = 8},
                new {layer = GameNames.Layers.Sight, number = 10},
                new {layer = GameNames.Layers.Bodies, number = 12},
                new {layer = GameNames.Layers.Hidden, number = 16},
                new {layer = GameNames.Layers.Ladders, number = 17},
                new {layer = GameNames.Layers.Props, number = 18},
            };
            var names = new HashSet<string>();
            foreach (var row in expected)
            {
                Assert.AreEqual(row.number, row.layer.number, row.layer.name);
                Assert.IsTrue(names.Add(row.layer.name), row.layer.name);
            }
            Assert.AreEqual((1 << 8) | (1 << 10) | (1 << 12) | (1 << 18), GameNames.Layers.DamageScanMask);
            Assert.AreEqual(6, GameNames.Layers.CollisionSet.Length);
            var collision = new HashSet<string>();
            foreach (GameNames.Layers.Layer layer in GameNames.Layers.CollisionSet)
                Assert.IsTrue(collision.Add(layer.name), layer.name);
        }

        [Test]
        public void TheFourTaggedSetsAndTheBlendStatesAreDistinct()
        {
            Assert.AreEqual(4, new HashSet<string>(GameNames.Tags.Tagged).Count);
            var blends = new HashSet<string>();
            for (int i = 0; i < GameNames.Clips.BlendCount; ++i)
            {
                Assert.IsTrue(blends.Add(GameNames.Clips.Blend(GameNames.Clips.BlendPrefixStand, i)));
                Assert.IsTrue(blends.Add(GameNames.Clips.Blend(GameNames.Clips.BlendPrefixCrouch, i)));
            }
        }
    }
}
