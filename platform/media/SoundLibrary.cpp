#include "platform/media/SoundLibrary.h"

#include "platform/app/LateLibrary.h"

#include <QString>

namespace platform {

void *SoundLibrary::resolve(const char *symbol)
{
#ifdef ANLAN_SOUND_LIBRARY
    const QString builtPath = QStringLiteral(ANLAN_SOUND_LIBRARY);
#else
    const QString builtPath;
#endif
    return LateLibrary::resolve(QStringLiteral("libanlan_sound.so"), builtPath, symbol);
}

} // namespace platform
