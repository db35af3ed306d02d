#include "platform/media/PcmDevices.h"

#include "platform/media/SoundLibrary.h"

#include <QString>

namespace platform {

PcmDevices *PcmDevices::shared()
{
    // Made once and kept for the run, as the library that made it stays open.
    static PcmDevices *devices = [&]() -> PcmDevices * {
        const auto make = reinterpret_cast<MakePcmDevices>(
            SoundLibrary::resolve(kMakePcmDevicesSymbol));
        return make ? make() : nullptr;
    }();
    return devices;
}

} // namespace platform
