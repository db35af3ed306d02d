#pragma once

#include "model/ContentModel.h"

#include "platform/ui/ViewController.h"

#include <QList>
#include <memory>

namespace platform {
template <class T>
class SharedInstance;
}

// The shared teaching-content player screen, made once on first use and kept for the
// process; the lock-screen and headset controls act on it. It plays one item of its list
// at a time; with no item every control does nothing.
class AudioViewController : public platform::ViewController {
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    static AudioViewController *shareAudioViewPlayer();
    // Whether the shared player has been made (it is made by the first call above).
    static bool hasSharedPlayer();

    // The list the player walks and the item it plays.
    void setItems(const Items &items, int playIndex);
    Items items() const { return m_items; }
    int playIndex() const { return m_playIndex; }
    std::shared_ptr<ContentModel> currentItem() const;

    bool isPlaying() const { return m_playing; }
    void play();
    void pause();
    void next();
    void previous();

protected:
    bool event(QEvent *event) override;

private:
    explicit AudioViewController(QObject *parent = nullptr);
    static platform::SharedInstance<AudioViewController> &holder();
    void startItem(int index);

    Items m_items;
    int m_playIndex = -1;
    bool m_playing = false;
};
