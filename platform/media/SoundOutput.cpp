/*
 * Makes a sound output through the factory function that the sound library exports under a fixed
 * name.
 */
#include "platform/media/SoundOutput.h"

#include "platform/media/SoundLibrary.h"

#include <QString>

namespace platform {

SoundOutput *SoundOutput::make()
{
    const auto make = reinterpret_cast<MakeSoundOutput>(
        SoundLibrary::resolve(kMakeSoundOutputSymbol));
    return make ? make() : nullptr;
}

} // namespace platform
