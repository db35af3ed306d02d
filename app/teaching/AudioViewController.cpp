#include "teaching/AudioViewController.h"

#include "platform/app/SharedInstances.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <mutex>

namespace {
QMutex sharedLock;
QPointer<AudioViewController> &slot()
{
    static QPointer<AudioViewController> s;
    return s;
}
} // namespace

AudioViewController::AudioViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

AudioViewController *AudioViewController::shareAudioViewPlayer()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        platform::SharedInstances::registerReset([] {
            QMutexLocker lock(&sharedLock);
            delete slot().data();
            slot() = nullptr;
        });
    });
    QMutexLocker lock(&sharedLock);
    if (!slot())
        slot() = new AudioViewController;
    return slot();
}

bool AudioViewController::hasSharedPlayer()
{
    QMutexLocker lock(&sharedLock);
    return !slot().isNull();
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
