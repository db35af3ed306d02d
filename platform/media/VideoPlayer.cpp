/*
 * Makes the movie player by calling a function looked up by name in a library opened at run time,
 * so this code needs no link to the player's class; both methods name that library by the same
 * constant.
 */
#include "platform/media/VideoPlayer.h"

#include "platform/app/LateLibrary.h"
#include "platform/media/SoundLibrary.h"

namespace platform {

namespace {

const QString kVideoLibraryName = QStringLiteral("libanlan_video.so");

QString builtVideoLibrary()
{
#ifdef ANLAN_VIDEO_LIBRARY
    return QStringLiteral(ANLAN_VIDEO_LIBRARY);
#else
    return {};
#endif
}

} // namespace

std::unique_ptr<VideoPlayer> VideoPlayer::make(QWidget *parent, const QRect &frame, QString *error)
{
    SoundLibrary::chooseMediaBackend();
    // The cast is unchecked, so the library's function must keep exactly the signature of
    // MakeVideoPlayer.
    const auto make = reinterpret_cast<MakeVideoPlayer>(LateLibrary::resolve(kVideoLibraryName, builtVideoLibrary(), kMakeVideoPlayerSymbol));
    if (!make) {
        if (error)
            *error = QStringLiteral("the video library cannot be opened");
        return nullptr;
    }
    return std::unique_ptr<VideoPlayer>(make(parent, frame));
}

bool VideoPlayer::isLoaded() { return LateLibrary::isOpen(kVideoLibraryName); }

} // namespace platform
