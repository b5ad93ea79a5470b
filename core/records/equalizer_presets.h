// The built-in presets of the ten-band equaliser. The equaliser setting may hold a preset's name instead of ten
// gains; the settings and the equaliser dialog both turn that name into gains here.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

inline constexpr int kEqualizerBands = 10;

// Copies the gains (dB, band 0 first) of the preset named exactly `name` into `gains`, at most `count` and at most
// ten, and answers `count`; answers 0 and writes nothing without a name or gains. A name no preset has writes
// nothing.
int FindEqualizerPreset(const QString& name, int* gains, int count);

// The presets' names in table order.
QStringList GetEqualizerPresetNames();
