#pragma once

// Keeps the accelerometer registered: while it delivers no samples, or loses its delegate, the
// shell registers it again at once and then every kFrames frames. Step runs once per frame.
class AccelerometerWatchdog
{
public:
    static const int kFrames = 90;

    // True when this frame must force a registration ("-> force accelerometer registration").
    // Nothing happens while the frequency setting is 0 or less.
    bool Step(int accelerometerFrequency, bool accelerometerIsActive, bool hasDelegate);

private:
    int m_FrameCounter = 0;
};

// Whether registering the accelerometer sets a delegate at all: a frequency of at least 1.
bool ShouldRegisterAccelerometer(int accelerometerFrequency);
// Seconds between samples for a frequency of at least 1.
double AccelerometerUpdateInterval(int accelerometerFrequency);
