// Placeholder bodies: every call fails with ERROR_INIT until the engine lands.
#include "platform/audio/audio_engine.h"

namespace audio {
namespace {
thread_local int t_error = ERROR_OK;
}

int ErrorGetCode()
{
    return t_error;
}

DWORD GetVersion()
{
    t_error = ERROR_INIT;
    return 0;
}

bool Init([[maybe_unused]] int device, [[maybe_unused]] DWORD freq, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return false;
}

bool Free()
{
    t_error = ERROR_INIT;
    return false;
}

bool Start()
{
    t_error = ERROR_INIT;
    return false;
}

bool Stop()
{
    t_error = ERROR_INIT;
    return false;
}

bool SetDevice([[maybe_unused]] int device)
{
    t_error = ERROR_INIT;
    return false;
}

int GetDevice()
{
    t_error = ERROR_INIT;
    return -1;
}

bool GetDeviceInfo([[maybe_unused]] int device, [[maybe_unused]] DeviceInfo* info)
{
    t_error = ERROR_INIT;
    return false;
}

bool GetInfo([[maybe_unused]] Info* info)
{
    t_error = ERROR_INIT;
    return false;
}

float GetCPU()
{
    t_error = ERROR_INIT;
    return -1.0f;
}

bool Update([[maybe_unused]] DWORD length)
{
    t_error = ERROR_INIT;
    return false;
}

bool SetVolume([[maybe_unused]] float volume)
{
    t_error = ERROR_INIT;
    return false;
}

float GetVolume()
{
    t_error = ERROR_INIT;
    return -1.0f;
}

bool SetConfig([[maybe_unused]] DWORD option, [[maybe_unused]] DWORD value)
{
    t_error = ERROR_INIT;
    return false;
}

DWORD GetConfig([[maybe_unused]] DWORD option)
{
    t_error = ERROR_INIT;
    return 0;
}

bool SetConfigPtr([[maybe_unused]] DWORD option, [[maybe_unused]] const char* value)
{
    t_error = ERROR_INIT;
    return false;
}

std::string GetConfigText([[maybe_unused]] DWORD option)
{
    t_error = ERROR_INIT;
    return {};
}

HPLUGIN PluginLoad([[maybe_unused]] const char* file, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM StreamCreateURL([[maybe_unused]] const char* url, [[maybe_unused]] DWORD offset, [[maybe_unused]] DWORD flags, [[maybe_unused]] DownloadProc* proc, [[maybe_unused]] void* user)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM AacStreamCreateURL([[maybe_unused]] const char* url, [[maybe_unused]] DWORD offset, [[maybe_unused]] DWORD flags, [[maybe_unused]] DownloadProc* proc, [[maybe_unused]] void* user)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM StreamCreateFile([[maybe_unused]] bool mem, [[maybe_unused]] const void* file, [[maybe_unused]] QWORD offset, [[maybe_unused]] QWORD length, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM AacStreamCreateFile([[maybe_unused]] bool mem, [[maybe_unused]] const void* file, [[maybe_unused]] QWORD offset, [[maybe_unused]] QWORD length, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM WmaStreamCreateFile([[maybe_unused]] bool mem, [[maybe_unused]] const void* file, [[maybe_unused]] QWORD offset, [[maybe_unused]] QWORD length, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return 0;
}

HSTREAM WmaStreamCreateFileAuth([[maybe_unused]] bool mem, [[maybe_unused]] const void* file, [[maybe_unused]] QWORD offset, [[maybe_unused]] QWORD length, [[maybe_unused]] DWORD flags, [[maybe_unused]] const char* user, [[maybe_unused]] const char* pass)
{
    t_error = ERROR_INIT;
    return 0;
}

bool StreamFree([[maybe_unused]] HSTREAM handle)
{
    t_error = ERROR_INIT;
    return false;
}

QWORD StreamGetFilePosition([[maybe_unused]] HSTREAM handle, [[maybe_unused]] DWORD mode)
{
    t_error = ERROR_INIT;
    return 0;
}

DWORD ChannelIsActive([[maybe_unused]] HCHANNEL handle)
{
    t_error = ERROR_INIT;
    return 0;
}

bool ChannelPlay([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] bool restart)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelStop([[maybe_unused]] HCHANNEL handle)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelPause([[maybe_unused]] HCHANNEL handle)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelGetInfo([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] ChannelInfo* info)
{
    t_error = ERROR_INIT;
    return false;
}

const char* ChannelGetTags([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD tags)
{
    t_error = ERROR_INIT;
    return nullptr;
}

bool ChannelGetTagsCopy([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD tags, [[maybe_unused]] std::string* out)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelSetAttribute([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD attrib, [[maybe_unused]] float value)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelGetAttribute([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD attrib, [[maybe_unused]] float* value)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelSlideAttribute([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD attrib, [[maybe_unused]] float value, [[maybe_unused]] DWORD timeMs)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelIsSliding([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD attrib)
{
    t_error = ERROR_INIT;
    return false;
}

QWORD ChannelGetLength([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD mode)
{
    t_error = ERROR_INIT;
    return 0;
}

QWORD ChannelGetPosition([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD mode)
{
    t_error = ERROR_INIT;
    return 0;
}

bool ChannelSetPosition([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] QWORD pos, [[maybe_unused]] DWORD mode)
{
    t_error = ERROR_INIT;
    return false;
}

double ChannelBytes2Seconds([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] QWORD pos)
{
    t_error = ERROR_INIT;
    return -1.0;
}

QWORD ChannelSeconds2Bytes([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] double pos)
{
    t_error = ERROR_INIT;
    return 0;
}

DWORD ChannelGetLevel([[maybe_unused]] HCHANNEL handle)
{
    t_error = ERROR_INIT;
    return 0;
}

DWORD ChannelGetData([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] void* buffer, [[maybe_unused]] DWORD length)
{
    t_error = ERROR_INIT;
    return 0;
}

int ChannelGetDevice([[maybe_unused]] HCHANNEL handle)
{
    t_error = ERROR_INIT;
    return -1;
}

bool ChannelSetDevice([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] int device)
{
    t_error = ERROR_INIT;
    return false;
}

HSYNC ChannelSetSync([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD type, [[maybe_unused]] QWORD param, [[maybe_unused]] SyncProc* proc, [[maybe_unused]] void* user)
{
    t_error = ERROR_INIT;
    return 0;
}

bool ChannelRemoveSync([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] HSYNC sync)
{
    t_error = ERROR_INIT;
    return false;
}

HDSP ChannelSetDSP([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DspProc* proc, [[maybe_unused]] void* user, [[maybe_unused]] int priority)
{
    t_error = ERROR_INIT;
    return 0;
}

bool ChannelRemoveDSP([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] HDSP dsp)
{
    t_error = ERROR_INIT;
    return false;
}

HFX ChannelSetFX([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] DWORD type, [[maybe_unused]] int priority)
{
    t_error = ERROR_INIT;
    return 0;
}

bool ChannelRemoveFX([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] HFX fx)
{
    t_error = ERROR_INIT;
    return false;
}

bool FXSetParameters([[maybe_unused]] HFX fx, [[maybe_unused]] const void* params)
{
    t_error = ERROR_INIT;
    return false;
}

bool FXGetParameters([[maybe_unused]] HFX fx, [[maybe_unused]] void* params)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelSetLink([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] HCHANNEL other)
{
    t_error = ERROR_INIT;
    return false;
}

bool ChannelRemoveLink([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] HCHANNEL other)
{
    t_error = ERROR_INIT;
    return false;
}

bool RecordInit([[maybe_unused]] int device)
{
    t_error = ERROR_INIT;
    return false;
}

bool RecordFree()
{
    t_error = ERROR_INIT;
    return false;
}

bool RecordGetDeviceInfo([[maybe_unused]] int device, [[maybe_unused]] DeviceInfo* info)
{
    t_error = ERROR_INIT;
    return false;
}

const char* RecordGetInputName([[maybe_unused]] int input)
{
    t_error = ERROR_INIT;
    return nullptr;
}

DWORD RecordGetInput([[maybe_unused]] int input, [[maybe_unused]] float* volume)
{
    t_error = ERROR_INIT;
    return 0;
}

bool RecordSetInput([[maybe_unused]] int input, [[maybe_unused]] DWORD flags, [[maybe_unused]] float volume)
{
    t_error = ERROR_INIT;
    return false;
}

HRECORD RecordStart([[maybe_unused]] DWORD freq, [[maybe_unused]] DWORD chans, [[maybe_unused]] DWORD flags, [[maybe_unused]] RecordProc* proc, [[maybe_unused]] void* user)
{
    t_error = ERROR_INIT;
    return 0;
}

HENCODE EncodeStart([[maybe_unused]] HCHANNEL handle, [[maybe_unused]] const std::vector<std::string>& arguments, [[maybe_unused]] DWORD flags, [[maybe_unused]] EncodeProc* proc, [[maybe_unused]] void* user)
{
    t_error = ERROR_INIT;
    return 0;
}

bool EncodeWrite([[maybe_unused]] HENCODE handle, [[maybe_unused]] const void* buffer, [[maybe_unused]] DWORD length)
{
    t_error = ERROR_INIT;
    return false;
}

bool EncodeStop([[maybe_unused]] HENCODE handle)
{
    t_error = ERROR_INIT;
    return false;
}

bool EncodeIsActive([[maybe_unused]] HENCODE handle)
{
    t_error = ERROR_INIT;
    return false;
}

const DWORD* WmaEncodeGetRates([[maybe_unused]] DWORD freq, [[maybe_unused]] DWORD chans, [[maybe_unused]] DWORD flags)
{
    t_error = ERROR_INIT;
    return nullptr;
}

HWMENCODE WmaEncodeOpenFile([[maybe_unused]] DWORD freq, [[maybe_unused]] DWORD chans, [[maybe_unused]] DWORD flags, [[maybe_unused]] DWORD bitrate, [[maybe_unused]] const char* file)
{
    t_error = ERROR_INIT;
    return 0;
}

bool WmaEncodeWrite([[maybe_unused]] HWMENCODE handle, [[maybe_unused]] const void* buffer, [[maybe_unused]] DWORD length)
{
    t_error = ERROR_INIT;
    return false;
}

bool WmaEncodeClose([[maybe_unused]] HWMENCODE handle)
{
    t_error = ERROR_INIT;
    return false;
}

} // namespace audio
