// The sound library: short sounds on Qt Multimedia, opened by SoundOutput::make at the first
// sound. Nothing else in the application links Qt Multimedia.
#include "platform/media/SoundOutput.h"

#include <QAudioDevice>
#include <QHash>
#include <QLoggingCategory>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QSoundEffect>

namespace {

Q_LOGGING_CATEGORY(lcSoundOutput, "anlan.media", QtInfoMsg)

class QtSoundOutput final : public platform::SoundOutput {
public:
    bool hasDevice() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    void play(const QUrl &source) override
    {
        QSoundEffect *effect = m_effects.value(source);
        if (!effect) {
            effect = new QSoundEffect(&m_owner);
            m_effects.insert(source, effect);
            QObject::connect(effect, &QSoundEffect::statusChanged, &m_owner, [this, effect, source] {
                if (effect->status() != QSoundEffect::Error)
                    return;
                qCWarning(lcSoundOutput) << "system sound: cannot play" << source;
                m_effects.remove(source);
                effect->deleteLater();
            });
            effect->setSource(source);
        }
        effect->play();
    }

    QObject *playMedia(const QUrl &source, QObject *owner) override
    {
        auto *player = new QMediaPlayer(owner);
        auto *output = new QAudioOutput(player);
        player->setAudioOutput(output);
        player->setSource(source);
        player->play();
        return player;
    }

private:
    QObject m_owner; // parent of the effects, which go with the output
    QHash<QUrl, QSoundEffect *> m_effects;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::SoundOutput *anlan_make_sound_output()
{
    return new QtSoundOutput;
}
