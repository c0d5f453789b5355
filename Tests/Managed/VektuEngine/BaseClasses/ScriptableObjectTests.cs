using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    public class GameSettings : ScriptableObject
    {
        public int rounds = 7;
    }

    public class ScriptableObjectTests
    {
        public ScriptableObjectTests()
        {
            BaseClassProbe.RegisterRuntimeScript(typeof(GameSettings));
            BaseClassProbe.RegisterRuntimeScript(typeof(MessageReceiver));
        }

        [Test]
        public void CreateInstanceMakesABoundDataObject()
        {
            GameSettings made = null;
            string console = BaseClassProbe.Console(() => made = ScriptableObject.CreateInstance<GameSettings>());
            Assert.IsTrue(made, console);
            Assert.AreEqual(7, made.rounds, "the constructor ran");
            made.SetDirty();
            var byName = (GameSettings)ScriptableObject.CreateInstance("GameSettings");
            Assert.IsTrue(byName);
            Assert.IsTrue(made != byName);
            Object.DestroyImmediate(made);
            Object.DestroyImmediate(byName);
            BaseClassProbe.ThrowsEmptyNullReference(() => made.SetDirty(), "SetDirty on a destroyed object");
        }

        [Test]
        public void NewLogsAndStillBindsTheObject()
        {
            GameSettings made = null;
            string console = BaseClassProbe.Console(() => made = new GameSettings());
            Assert.IsTrue(console.Contains("VektuTests.BaseClasses.GameSettings must be instantiated using the " +
                                           "ScriptableObject.CreateInstance method instead of new GameSettings."),
                          console);
            Assert.IsTrue(made);
            Object.DestroyImmediate(made);
        }

        [Test]
        public void ClassesThatAreNoScriptDataAreRefused()
        {
            ScriptableObject made = null;
            string console = BaseClassProbe.Console(() => made = ScriptableObject.CreateInstance("MessageReceiver"));
            Assert.IsNull(made);
            Assert.IsTrue(console.Contains("Instance of MessageReceiver couldn't be created. The the script class " +
                                           "needs to derive from ScriptableObject."),
                          console);
            console = BaseClassProbe.Console(() => made = ScriptableObject.CreateInstance("NoSuchClass"));
            Assert.IsNull(made);
            Assert.IsTrue(console.Contains("Instance of NoSuchClass couldn't be created because there is no script " +
                                           "with that name."),
                          console);
            console = BaseClassProbe.Console(() => made = ScriptableObject.CreateInstance((Type)null));
            Assert.IsNull(made);
            Assert.IsTrue(console.Contains("Instance couldn't be created because type was null."), console);
        }
    }
}
