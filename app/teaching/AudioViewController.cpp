#include "teaching/AudioViewController.h"

#include "platform/app/SharedInstance.h"

#include <QEvent>
#include <QPointer>

namespace {

// The shared player as last handed out: a navigation stack that is torn down deletes the
// screens on it, and the next caller then gets a fresh player rather than a dead one.
QPointer<AudioViewController> &alivePlayer()
{
    static QPointer<AudioViewController> player;
    return player;
}

} // namespace

AudioViewController::AudioViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

platform::SharedInstance<AudioViewController> &AudioViewController::holder()
{
    static platform::SharedInstance<AudioViewController> instance([] {
        // Deleted with the holder unless something else has already done it.
        auto *player = new AudioViewController;
        const QPointer<AudioViewController> guard(player);
        return std::shared_ptr<AudioViewController>(player, [guard](AudioViewController *) { delete guard.data(); });
    });
    return instance;
}

AudioViewController *AudioViewController::shareAudioViewPlayer()
{
    if (holder().peek() && !alivePlayer())
        holder().replace(nullptr);
    AudioViewController *player = &holder().get();
    alivePlayer() = player;
    return player;
}

bool AudioViewController::hasSharedPlayer() { return holder().peek() != nullptr && alivePlayer(); }

bool AudioViewController::event(QEvent *event)
{
    // Popped off a navigation stack, the shared player is let go of rather than deleted: it
    // lives for the process, and its list and item stay for the next push and the controls.
    if (event->type() == QEvent::DeferredDelete && holder().peek() == this && alivePlayer() == this) {
        setParent(nullptr);
        return true;
    }
    return platform::ViewController::event(event);
}

void AudioViewController::setItems(const Items &items, int playIndex)
{
    m_items = items;
    m_playIndex = (playIndex >= 0 && playIndex < items.size()) ? playIndex : (items.isEmpty() ? -1 : 0);
    m_playing = false;
}

std::shared_ptr<ContentModel> AudioViewController::currentItem() const
{
    return (m_playIndex >= 0 && m_playIndex < m_items.size()) ? m_items.at(m_playIndex) : nullptr;
}

void AudioViewController::play()
{
    if (currentItem())
        m_playing = true;
}

void AudioViewController::pause()
{
    if (currentItem())
        m_playing = false;
}

void AudioViewController::next()
{
    if (currentItem() && m_playIndex < m_items.size() - 1)
        startItem(m_playIndex + 1);
}

void AudioViewController::previous()
{
    if (currentItem() && m_playIndex > 0)
        startItem(m_playIndex - 1);
}

void AudioViewController::startItem(int index)
{
    // The current audio is released and the new item starts.
    m_playIndex = index;
    m_playing = true;
}
