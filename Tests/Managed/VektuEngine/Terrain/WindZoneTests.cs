using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    // The wind zone's script properties: its defaults, values stored as they are, and a destroyed
    // zone.
    public class WindZoneTests
    {
        static WindZone NewZone()
        {
            return new GameObject("Wind", typeof(WindZone)).GetComponent<WindZone>();
        }

        [Test]
        public void PropertiesReadTheDefaultsAndStoreAnyValue()
        {
            WindZone zone = NewZone();
            Assert.AreEqual(WindZoneMode.Directional, zone.mode);
            Assert.AreEqual(20.0f, zone.radius);
            Assert.AreEqual(1.0f, zone.windMain);
            Assert.AreEqual(1.0f, zone.windTurbulence);
            Assert.AreEqual(0.5f, zone.windPulseMagnitude);
            Assert.AreEqual(0.01f, zone.windPulseFrequency);

            zone.mode = WindZoneMode.Spherical;
            zone.radius = -4.0f;
            zone.windMain = -2.5f;
            zone.windTurbulence = 7.0f;
            zone.windPulseMagnitude = float.PositiveInfinity;
            zone.windPulseFrequency = -0.25f;
            Assert.AreEqual(WindZoneMode.Spherical, zone.mode);
            Assert.AreEqual(-4.0f, zone.radius);
            Assert.AreEqual(-2.5f, zone.windMain);
            Assert.AreEqual(7.0f, zone.windTurbulence);
            Assert.AreEqual(float.PositiveInfinity, zone.windPulseMagnitude);
            Assert.AreEqual(-0.25f, zone.windPulseFrequency);
            Object.DestroyImmediate(zone.gameObject);
        }

        [Test]
        public void ADestroyedZoneRaisesTheNullReferenceError()
        {
            WindZone zone = NewZone();
            Object.DestroyImmediate(zone);
            var actions = new Action[] {
                () => { var m = zone.mode; },
                () => zone.mode = WindZoneMode.Spherical,
                () => { var r = zone.radius; },
                () => zone.radius = 1.0f,
                () => { var w = zone.windMain; },
                () => zone.windMain = 1.0f,
                () => { var t = zone.windTurbulence; },
                () => zone.windTurbulence = 1.0f,
                () => { var p = zone.windPulseMagnitude; },
                () => zone.windPulseMagnitude = 1.0f,
                () => { var f = zone.windPulseFrequency; },
                () => zone.windPulseFrequency = 1.0f,
            };
            foreach (Action action in actions)
            {
                var e = Assert.Throws<NullReferenceException>(action);
                Assert.AreEqual("", e.Message);
            }
        }
    }
}
