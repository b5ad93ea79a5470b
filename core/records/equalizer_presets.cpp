/*
 * Keeps a fixed table of named gain curves and looks them up by exact, case-sensitive name. The
 * name list comes from the same table, so each listed name can be found.
 */
#include "core/records/equalizer_presets.h"

#include <algorithm>
#include <array>

namespace {

struct CEqualizerPreset
{
    const char16_t* name;
    std::array<int, kEqualizerBands> gains;
};

constexpr CEqualizerPreset kPresets[] = {
    {u"Pop", {-2, -1, 0, 4, 6, 6, 4, 0, -2, -1}},           {u"Rock", {4, 2, -3, -5, -2, 2, 5, 6, 6, 6}},
    {u"Bass Booster", {5, 4, 3, 2, 1, 0, 0, 0, 0, 0}},      {u"Treble Booster", {0, 0, 0, 0, 0, 1, 2, 3, 4, 5}},
    {u"Vocal Booster", {-2, -3, -3, 3, 4, 4, 3, 2, 0, -1}},
};

} // namespace

int FindEqualizerPreset(const QString& name, int* gains, int count)
{
    if (name.isEmpty() || gains == nullptr)
        return 0;
    for (const CEqualizerPreset& preset : kPresets) {
        if (name == QString::fromUtf16(preset.name)) {
            // The clamp keeps the copy inside the ten-entry array: a count of 12 copies ten gains,
            // a negative one none.
            std::copy_n(preset.gains.begin(), std::clamp(count, 0, kEqualizerBands), gains);
            break;
        }
    }
    return count;
}

QStringList GetEqualizerPresetNames()
{
    QStringList names;
    for (const CEqualizerPreset& preset : kPresets)
        names.append(QString::fromUtf16(preset.name));
    return names;
}
