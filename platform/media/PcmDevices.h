#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace platform {

// A capture or a playback under way; stopping (or destroying) it ends it without a notice.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual void stop() = 0;
};

// 16-bit mono PCM at 8000 Hz (or a rate asked for) from the machine's default input and to its default output,
// through Qt Multimedia in the sound library (opened at first use, as SoundOutput). Without
// a device (a machine without sound) the calls answer null and nothing is touched. Main
// thread; callbacks come on the main thread.
class PcmDevices {
public:
    static constexpr int kSampleRate = 8000;

    virtual ~PcmDevices() = default;
    virtual bool hasInput() const = 0;
    virtual bool hasOutput() const = 0;
    // Captures until stopped; each chunk of little-endian samples goes to onSamples.
    std::unique_ptr<PcmStream> record(std::function<void(const QByteArray &)> onSamples)
    {
        return record(kSampleRate, std::move(onSamples));
    }
    // The same at another sample rate (16-bit mono all the same).
    virtual std::unique_ptr<PcmStream> record(int sampleRate, std::function<void(const QByteArray &)> onSamples) = 0;
    // Plays the samples once; onEnd runs when the device has played them all.
    virtual std::unique_ptr<PcmStream> play(const QByteArray &pcm, std::function<void()> onEnd) = 0;

    // The devices of the sound library, or null when it cannot be opened.
    static PcmDevices *shared();
};

using MakePcmDevices = PcmDevices *(*)();
inline constexpr char kMakePcmDevicesSymbol[] = "anlan_make_pcm_devices";

} // namespace platform
