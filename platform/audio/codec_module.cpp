// Finds and loads the codec module: the file KV_CODEC_MODULE names, else libkvcodecs.so beside the running program
// (a build tree holds it beside its programs, an installation beside KvStreamer).
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

#include "platform/audio/decoder.h"
#include "platform/modules/module_file.h"

namespace audio {

namespace {

constexpr const char* kModuleFile = "libkvcodecs.so";

struct CLoadedModule
{
    const CCodecModule* module = nullptr;
    std::string error;
    std::atomic<bool> loaded{false};
};

CLoadedModule& Loaded()
{
    static CLoadedModule loaded;
    return loaded;
}

void Load(CLoadedModule& loaded)
{
    const std::string path = ModuleFile("KV_CODEC_MODULE", kModuleFile);
    // The module stays loaded for the rest of the run: objects it made may live until the very end.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = dlerror();
        loaded.error = reason ? reason : path + ": cannot be loaded";
    } else if (auto entry = reinterpret_cast<CodecModuleEntry>(dlsym(handle, KV_CODEC_MODULE_ENTRY)); !entry) {
        loaded.error = path + ": no " KV_CODEC_MODULE_ENTRY " in it";
    } else if (!(loaded.module = entry(kCodecModuleVersion))) {
        loaded.error = path + ": built for another version of the program";
    }
    if (!loaded.module)
        std::fprintf(stderr, "KvStreamer: the codec module could not be loaded: %s\n", loaded.error.c_str());
    loaded.loaded = true;
}

} // namespace

const CCodecModule* CodecModule()
{
    static std::once_flag once;
    CLoadedModule& loaded = Loaded();
    std::call_once(once, [&] { Load(loaded); });
    return loaded.module;
}

std::string CodecModuleError()
{
    CodecModule();
    return Loaded().error;
}

bool CodecModuleLoaded()
{
    return Loaded().loaded && Loaded().module;
}

std::unique_ptr<CDecoder> NewDecoder(const std::atomic<bool>& stop)
{
    const CCodecModule* module = CodecModule();
    return module ? module->NewDecoder(stop) : nullptr;
}

} // namespace audio
