#include "platform/media/PcmDevices.h"

#include "platform/app/LateLibrary.h"

#include <QString>

namespace platform {

PcmDevices *PcmDevices::shared()
{
#ifdef ANLAN_SOUND_LIBRARY
    const QString builtPath = QStringLiteral(ANLAN_SOUND_LIBRARY);
#else
    const QString builtPath;
#endif
    // Made once and kept for the run, as the library that made it stays open.
    static PcmDevices *devices = [&]() -> PcmDevices * {
        const auto make = reinterpret_cast<MakePcmDevices>(
            LateLibrary::resolve(QStringLiteral("libanlan_sound.so"), builtPath, kMakePcmDevicesSymbol));
        return make ? make() : nullptr;
    }();
    return devices;
}

} // namespace platform
