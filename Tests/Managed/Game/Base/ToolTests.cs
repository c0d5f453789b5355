using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Hosts a tool component's editor GUI in an OnGUI the GUI manager calls, with buttons of a
    // fixed size stacked from the top.
    public class ToolGuiHost : MonoBehaviour
    {
        public Test tool;
        public GUISkin skin;

        void OnGUI()
        {
            GUI.skin = skin;
            tool.OnEditorGui();
        }
    }

    // The bone tool's layout buttons clicked through the GUI manager.
    public class ToolTests
    {
        const float ButtonHeight = 20;
        const int Restore = 0, Save = 1, Replace = 3;

        public ToolTests()
        {
            foreach (Type type in new[] { typeof(Test), typeof(ToolGuiHost), typeof(GUISkin) })
                BaseProbe.RegisterRuntimeScript(type);
            BaseProbe.UseScreen(480, 320);
            BaseProbe.UseGUI();
        }

        static void Click(int button)
        {
            float y = button * ButtonHeight + ButtonHeight / 2;
            BaseProbe.SendMouse((int)EventType.MouseDown, 10, y);
            BaseProbe.SendMouse((int)EventType.MouseUp, 10, y);
        }

        static GUISkin FixedButtons()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.button = new GUIStyle { fixedWidth = 100, fixedHeight = ButtonHeight, stretchWidth = false };
            skin.button.margin = new RectOffset(0, 0, 0, 0);
            return skin;
        }

        static GameObject Bone(string name, Transform parent)
        {
            GameObject bone = new GameObject(name);
            bone.transform.parent = parent;
            return bone;
        }

        [Test]
        public void SaveRestoreAndReplaceMoveTheSkinsBones()
        {
            GameObject rig = new GameObject("rig");
            GameObject other = new GameObject("other");
            GameObject host = new GameObject("host");
            GUISkin skin = FixedButtons();
            try
            {
                Transform hip = Bone("hip", rig.transform).transform, knee = Bone("knee", rig.transform).transform;
                SkinnedMeshRenderer source = Bone("body", rig.transform).AddComponent<SkinnedMeshRenderer>();
                source.bones = new[] { hip, knee };
                Transform otherHip = Bone("hip", other.transform).transform;
                SkinnedMeshRenderer target = Bone("skin", other.transform).AddComponent<SkinnedMeshRenderer>();

                Test tool = host.AddComponent<Test>();
                tool.source = source;
                tool.target = target;
                ToolGuiHost gui = host.AddComponent<ToolGuiHost>();
                gui.tool = tool;
                gui.skin = skin;

                Click(Save);
                Assert.AreSequenceEqual(new[] { hip, knee }, tool.savedBones, "saved");
                source.bones = new[] { knee };
                Click(Restore);
                Assert.AreSequenceEqual(new[] { hip, knee }, source.bones, "restored");

                // The other hierarchy has a hip and no knee: the knee's place is left empty.
                Click(Replace);
                Assert.AreSequenceEqual(new[] { otherHip, null }, source.bones, "replaced by name");
            }
            finally
            {
                foreach (Object made in new Object[] { rig, other, host, skin })
                    Object.DestroyImmediate(made);
            }
        }
    }
}
