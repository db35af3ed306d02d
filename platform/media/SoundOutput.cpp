#include "platform/media/SoundOutput.h"

#include "platform/app/LateLibrary.h"

#include <QString>

namespace platform {

SoundOutput *SoundOutput::make()
{
#ifdef ANLAN_SOUND_LIBRARY
    const QString builtPath = QStringLiteral(ANLAN_SOUND_LIBRARY);
#else
    const QString builtPath;
#endif
    const auto make = reinterpret_cast<MakeSoundOutput>(
        LateLibrary::resolve(QStringLiteral("libanlan_sound.so"), builtPath, kMakeSoundOutputSymbol));
    return make ? make() : nullptr;
}

} // namespace platform
