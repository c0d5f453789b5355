using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    public class InputTests
    {
        const int Space = 32;
        const int Right = 275;
        const int MouseButton0 = 323;

        public InputTests()
        {
            DeviceProbe.Restart();
        }

        static void RaisesEngineError(Action action, string message, string what)
        {
            VektuException error = Assert.Throws<VektuException>(action, what);
            Assert.AreEqual(message, error.Message, what);
        }

        [Test]
        public void KeysAreReadByNameOrCode()
        {
            DeviceProbe.SetKey(Space, true);
            Assert.IsTrue(Input.GetKey("space"));
            Assert.IsTrue(Input.GetKey(KeyCode.Space));
            Assert.IsTrue(Input.GetKeyDown("space"));
            Assert.IsTrue(Input.GetKeyDown(KeyCode.Space));
            Assert.IsTrue(Input.anyKey && Input.anyKeyDown);
            DeviceProbe.Frame();
            Assert.IsTrue(Input.GetKey(KeyCode.Space), "still held");
            Assert.IsFalse(Input.GetKeyDown(KeyCode.Space), "down in the frame before");
            DeviceProbe.SetKey(Space, false);
            Assert.IsTrue(Input.GetKeyUp("space"));
            Assert.IsTrue(Input.GetKeyUp(KeyCode.Space));
            Assert.IsFalse(Input.GetKey("space"));
            Assert.IsFalse(Input.GetKey(KeyCode.None), "no key, no error");
            Assert.IsFalse(Input.GetKeyDown(KeyCode.None));
        }

        [Test]
        public void UnknownKeyNamesAndCodesRaise()
        {
            Func<string, bool>[] byName = { Input.GetKey, Input.GetKeyDown, Input.GetKeyUp };
            Func<KeyCode, bool>[] byCode = { Input.GetKey, Input.GetKeyDown, Input.GetKeyUp };
            foreach (Func<string, bool> read in byName)
            {
                RaisesEngineError(() => read("Space"), "Input Key named: Space is unknown", "names match case");
                RaisesEngineError(() => read(""), "Input Key named:  is unknown", "the empty name");
            }
            foreach (Func<KeyCode, bool> read in byCode)
                foreach (int code in new[] { 570, -1, int.MaxValue, int.MinValue })
                    RaisesEngineError(() => read((KeyCode)code), "Invalid KeyCode enum.", "code " + code);
            Assert.IsFalse(Input.GetKey((KeyCode)569), "the last code is a key");
        }

        [Test]
        public void MouseButtonsFollowTheLiveTouches()
        {
            DeviceProbe.TouchDown(0, 10, 20);
            DeviceProbe.TouchDown(1, 30, 40);
            DeviceProbe.Frame();
            Assert.IsTrue(Input.GetMouseButton(0) && Input.GetMouseButton(1));
            Assert.IsFalse(Input.GetMouseButton(2));
            Assert.IsTrue(Input.GetMouseButtonDown(1));
            Assert.IsTrue(Input.GetButton("Fire1"), "mouse 0 is a button of Fire1");
            Assert.AreEqual(new Vector3(20, 450, 0), Input.mousePosition, "the touches' mean, from the bottom");

            DeviceProbe.TouchUp(1, 30, 40);
            DeviceProbe.Frame();
            DeviceProbe.Frame();
            Assert.IsTrue(Input.GetMouseButton(0));
            Assert.IsFalse(Input.GetMouseButton(1));
            // Button -1 would read the key below the mouse buttons, which is held here.
            DeviceProbe.SetKey(MouseButton0 - 1, true);
            foreach (int button in new[] { -1, -324, 247, 1000, int.MaxValue, int.MinValue })
            {
                Assert.IsFalse(Input.GetMouseButton(button), "button " + button);
                Assert.IsFalse(Input.GetMouseButtonDown(button), "button " + button);
                Assert.IsFalse(Input.GetMouseButtonUp(button), "button " + button);
            }
        }

        [Test]
        public void TouchesAreTheFramesTouchesAndBadIndicesRaise()
        {
            Assert.AreEqual(0, Input.touches.Length, "none yet");
            DeviceProbe.TouchDown(0, 100, 80);
            DeviceProbe.TouchDown(1, 200, 80);
            DeviceProbe.Frame();
            DeviceProbe.TouchMove(0, 110, 70);
            DeviceProbe.Frame();
            Touch[] touches = Input.touches;
            Assert.AreEqual(Input.touchCount, touches.Length);
            Assert.AreEqual(2, touches.Length);
            Assert.AreEqual(0, touches[0].fingerId);
            Assert.AreEqual(TouchPhase.Moved, touches[0].phase);
            Assert.AreEqual(new Vector2(110, 410), touches[0].position);
            Assert.AreEqual(new Vector2(10, 10), touches[0].deltaPosition);
            Assert.IsTrue(touches[0].deltaTime > 0, "time since its last change");
            Assert.AreEqual(1, touches[0].tapCount);
            Assert.AreEqual(TouchPhase.Stationary, Input.GetTouch(1).phase);
            foreach (int index in new[] { -1, 2, int.MaxValue })
                RaisesEngineError(() => Input.GetTouch(index), "Index out of bounds.", "touch " + index);
        }

        [Test]
        public void SamplesAreTheFramesSamples()
        {
            DeviceProbe.Sample(0.5F, 0, -1, 10.0);
            DeviceProbe.Sample(0, 0.25F, -1, 10.1);
            DeviceProbe.Frame();
            AccelerationEvent[] events = Input.accelerationEvents;
            Assert.AreEqual(2, Input.accelerationEventCount);
            Assert.AreEqual(2, events.Length);
            Assert.AreEqual(new Vector3(0.5F, 0, -1), events[0].acceleration);
            Assert.AreEqual(new Vector3(0, 0.25F, -1), Input.GetAccelerationEvent(1).acceleration);
            Assert.IsTrue(Math.Abs(events[1].deltaTime - 0.1F) < 1e-5F, events[1].deltaTime.ToString());
            Assert.AreEqual(new Vector3(0, 0.25F, -1), Input.acceleration, "the last sample");
            foreach (int index in new[] { -1, 2 })
                RaisesEngineError(() => Input.GetAccelerationEvent(index), "Index out of bounds.",
                                  "sample " + index);
        }

        [Test]
        public void ResettingTheAxesLeavesThemAsTheyWere()
        {
            DeviceProbe.SetKey(Right, true);
            DeviceProbe.Frame();
            DeviceProbe.ProcessInput();
            Assert.AreEqual(1.0F, Input.GetAxisRaw("Horizontal"));
            float smoothed = Input.GetAxis("Horizontal");
            Input.ResetInputAxes();
            Assert.AreEqual(1.0F, Input.GetAxisRaw("Horizontal"));
            Assert.AreEqual(smoothed, Input.GetAxis("Horizontal"));
            Assert.IsTrue(Input.GetKey("right"));
            Assert.AreEqual(0.0F, Input.GetAxis("no such axis"));
            Assert.IsFalse(Input.GetButtonDown("no such button"));
        }

        [Test]
        public void ThePhonesFixedAnswersAndStoredSettings()
        {
            Assert.AreEqual(0, Input.GetJoystickNames().Length);
            Assert.AreEqual("", Input.inputString);
            Assert.AreEqual("", Input.compositionString);
            Assert.IsFalse(Input.imeIsSelected);
            Assert.AreEqual(Quaternion.identity, Input.GetRotation(3));
            Assert.AreEqual(Vector3.zero, Input.GetPosition(3));
            Assert.AreEqual(DeviceOrientation.Portrait, Input.deviceOrientation);

            Input.imeCompositionMode = IMECompositionMode.On;
            Assert.AreEqual(IMECompositionMode.On, Input.imeCompositionMode);
            Input.compositionCursorPos = new Vector2(3, 4);
            Assert.AreEqual(new Vector2(3, 4), Input.compositionCursorPos);
            Assert.IsTrue(Input.eatKeyPressOnTextFieldFocus);
            Input.eatKeyPressOnTextFieldFocus = false;
            Assert.IsFalse(Input.eatKeyPressOnTextFieldFocus);
            Input.eatKeyPressOnTextFieldFocus = true;

            Assert.IsTrue(Input.multiTouchEnabled);
            Input.multiTouchEnabled = false;
            DeviceProbe.TouchDown(0, 10, 10);
            DeviceProbe.TouchDown(1, 20, 10);
            DeviceProbe.Frame();
            Assert.IsFalse(Input.multiTouchEnabled);
            Assert.AreEqual(1, Input.touchCount, "the view follows one finger");
            Input.multiTouchEnabled = true;
        }

        [Test]
        public void TheGyroscopeIsOneObjectThatReadsTheMotionSensorsWhileOn()
        {
            Gyroscope gyro = Input.gyro;
            Assert.IsTrue(ReferenceEquals(gyro, Input.gyro), "the same object every call");
            Assert.IsFalse(Input.isGyroAvailable, "off");
            Assert.IsFalse(gyro.enabled);
            Assert.AreEqual(0.0F, gyro.updateInterval);
            Assert.AreEqual(Quaternion.identity, gyro.attitude);

            gyro.enabled = true;
            gyro.updateInterval = 0.001F;
            DeviceProbe.Frame();
            Assert.IsTrue(Input.isGyroAvailable);
            Assert.IsTrue(gyro.enabled);
            Assert.AreEqual(1.0F / 60.0F, gyro.updateInterval);
            Assert.AreEqual(new Vector3(0.5F, -1, 2), gyro.rotationRate);
            Assert.AreEqual(new Vector3(0.25F, 0, 0), gyro.rotationRateUnbiased);
            Assert.AreEqual(new Vector3(0, -1, 0), gyro.gravity);
            Assert.AreEqual(new Vector3(0, 0, 0.5F), gyro.userAcceleration);
            Quaternion attitude = gyro.attitude;
            Assert.AreEqual(0.6F, attitude.y);
            Assert.AreEqual(0.8F, attitude.w);

            gyro.enabled = false;
            DeviceProbe.Frame();
            Assert.AreEqual(Vector3.zero, gyro.rotationRate);
            Assert.AreEqual(Vector3.zero, gyro.gravity);
        }
    }
}
