/*
 * Looks up entry points in the sound library by name, settling the media backend before each
 * lookup.
 */
#include "platform/media/SoundLibrary.h"

#include "platform/app/LateLibrary.h"

#include <QString>
#include <QtGlobal>

namespace platform {

void SoundLibrary::chooseMediaBackend()
{
    // A variable set to an empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

void *SoundLibrary::resolve(const char *symbol)
{
    chooseMediaBackend();
#ifdef ANLAN_SOUND_LIBRARY
    const QString builtPath = QStringLiteral(ANLAN_SOUND_LIBRARY);
#else
    const QString builtPath;
#endif
    return LateLibrary::resolve(QStringLiteral("libanlan_sound.so"), builtPath, symbol);
}

} // namespace platform
