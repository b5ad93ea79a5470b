/*
 * Gives tests two null recording devices by writing ALSA definitions into the current home, then
 * finds their indexes by name. The names in the written text must match the two constants.
 */
#include "tests/support/null_input.h"

#include <QtCore/QFile>

#include "platform/audio/audio_engine.h"
#include "tests/support/temp_home.h"

namespace kvtest {

namespace {
constexpr char kNullDevice[] = "kvtest_null";
constexpr char kSecondNullDevice[] = "kvtest_null_b";

int DeviceNamed(const char* name)
{
    audio::DeviceInfo info;
    // Walks the indexes until the engine reports no further device.
    for (int device = 0; audio::RecordGetDeviceInfo(device, &info); ++device) {
        if (info.name == name)
            return device;
    }
    return -1;
}
} // namespace

bool NameNullInput()
{
    QFile rc(CurrentHome() + QStringLiteral("/.asoundrc"));
    return rc.open(QIODevice::WriteOnly) &&
        rc.write("pcm.kvtest_null {\n    type null\n}\npcm.kvtest_null_b {\n    type null\n}\n") > 0;
}

int NullInputDevice()
{
    return DeviceNamed(kNullDevice);
}

int SecondNullInputDevice()
{
    return DeviceNamed(kSecondNullDevice);
}

} // namespace kvtest
