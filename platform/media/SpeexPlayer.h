#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace platform {

template <typename T>
class SharedInstance;

class PcmStream;
class SpeexPlayerDelegate;

// The voice player: decodes an Ogg Speex clip (OggSpeexReader) and plays it to the machine's
// default output through PcmDevices. Without an output device the samples go to a null
// sink: nothing is played and the clip's length is waited out on the Scheduler, so the end
// notice comes as it would with sound. A clip that cannot be read ends at once (queued).
// One play at a time: a new play, stop or a new delegate ends the last one without a notice.
// One shared instance; main thread.
class SpeexPlayer : public QObject {
    Q_OBJECT
public:
    static SpeexPlayer &sharedInstance();
    // The shared instance if it exists, never making it (for destructors).
    static SpeexPlayer *sharedInstanceIfMade();
    ~SpeexPlayer() override;

    SpeexPlayerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SpeexPlayerDelegate *d);

    // False when the file is missing or is not an Ogg Speex clip (the end notice follows).
    bool playAudioWithFilePath(const QString &path, SpeexPlayerDelegate *delegate);
    void stopPlaying();
    bool isPlaying() const { return m_playing; }
    // Whether the last play reached a device (false: the null sink).
    bool audible() const { return m_audible; }
    QString currentPath() const { return m_path; }

private:
    SpeexPlayer();
    static SharedInstance<SpeexPlayer> &holder();
    void ended(quint64 generation);

    SpeexPlayerDelegate *m_delegate = nullptr;
    std::unique_ptr<PcmStream> m_output;
    QString m_path;
    quint64 m_generation = 0;
    bool m_playing = false;
    bool m_audible = false;
};

} // namespace platform
