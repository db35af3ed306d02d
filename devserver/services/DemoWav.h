#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

// Demo sounds made in code: a WAV file (16-bit mono PCM) of a soft tone whose pitch follows
// from a name, so that two names sound apart and one name always sounds the same.
class DemoWav {
public:
    static constexpr int kSampleRate = 22050;

    static QByteArray tone(const QString &name, int milliseconds = 1500);
    // The pitch the tone of this name has, in Hz (between 262 and 988).
    static double pitch(const QString &name);
};

} // namespace devserver
