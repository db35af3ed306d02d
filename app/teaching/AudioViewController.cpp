#include "teaching/AudioViewController.h"

#include "platform/app/SharedInstance.h"

#include <QPointer>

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

AudioViewController *AudioViewController::shareAudioViewPlayer() { return &holder().get(); }

bool AudioViewController::hasSharedPlayer() { return holder().peek() != nullptr; }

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
