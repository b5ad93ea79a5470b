// CStream: opening the recording device that a sound-card stream (or a recording of a stream the engine cannot
// tap) records from.
#include "audio/bass_error_text.h"
#include "audio/stream.h"
#include "audio/stream_services.h"

using namespace streams;

bool CStream::StartRecordDevice(audio::DWORD frequency, audio::DWORD channels, audio::DWORD flags, int device,
                                int input)
{
    if (m_hRecord)
        return true;
    const auto& choose = GetStreamServices().chooseRecordDevice;
    if (device >= 0) {
        // Each sound-card station records its own device: one opened for an earlier station in this run is
        // only made the one to record from again.
        if (!audio::RecordInit(device) && audio::ErrorGetCode() != audio::ERROR_ALREADY) {
            ReportError(GetBassErrorText(0), true);
            return false;
        }
        SetRecordInitialised();
        if (!audio::RecordSetDevice(device)) {
            ReportError(GetBassErrorText(0), true);
            return false;
        }
    } else if (!IsRecordInitialised()) {
        if (device == -1 && choose) {
            // The dialog opens the chosen device itself and tells its failures.
            if (!choose(this, false))
                return false;
            SetRecordInitialised();
        } else if (audio::RecordInit(device)) {
            SetRecordInitialised();
        } else {
            ReportError(GetBassErrorText(0), true);
            return false;
        }
    }
    if (input == -2 && audio::RecordGetInputName(-1) && choose && !choose(this, true))
        return false;
    // The input the station names (its ID "device,input") is switched on before anything is recorded from it.
    if (input >= 0 && !audio::RecordSetInput(input, audio::INPUT_ON, 1.0f)) {
        ReportError(GetBassErrorText(0), true);
        return false;
    }
    m_hRecord = audio::RecordStart(frequency, channels, flags, &BASS::RecordProc, this);
    if (!m_hRecord)
        ReportError(GetBassErrorText(0), true);
    return m_hRecord != 0;
}
