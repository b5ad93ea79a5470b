// What the plug-in tests share: the mean level of a playing stream, and what the test DSP plug-in
// (tests/support/plugins/dsp_halve.c) heard from the Winamp-like window.
#pragma once

#include <dlfcn.h>

#include <string>

#include <QtCore/QFile>

#include "audio/stream.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"

namespace effectstest {

// The mean level of both sides over a second.
inline double MeanLevel(CStream* stream)
{
    double sum = 0;
    int reads = 0;
    for (int i = 0; i < 10; ++i) {
        kvtest::RunEventsFor(100);
        const audio::DWORD level = audio::ChannelGetLevel(stream->GetHandle());
        if (level == audio::DWORD(-1))
            continue;
        sum += (level & 0xFFFF) + (level >> 16);
        ++reads;
    }
    return reads ? sum / reads : 0;
}

struct CDspReport
{
    bool loaded = false; // the library is in the process
    int version = 0;
    int playState = 0;
    int calls = 0;
    int quits = 0;
    std::string title;
};

// Asks the library at `path` only when the process holds it already (nothing is loaded for the question).
inline CDspReport ReadDspReport(const QString& path)
{
    CDspReport report;
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return report;
    using Report = void (*)(int*, int*, int*, int*, char*, int);
    if (auto read = reinterpret_cast<Report>(dlsym(library, "kvtest_dsp_report"))) {
        char title[256];
        read(&report.version, &report.playState, &report.calls, &report.quits, title, sizeof title);
        report.title = title;
        report.loaded = true;
    }
    dlclose(library);
    return report;
}

} // namespace effectstest
