// Finding and loading the metafile player module next to the running program.
#include "platform/images/metafile_module.h"

#include <climits>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vl {
namespace {

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/') + 1);
}

// The entry points, or the reason there are none.
struct LoadedPlayer
{
    MetafilePlayer Entries{};
    std::string Failure;
};

LoadedPlayer Load()
{
    // An absolute name: the library search path plays no part in what is loaded.
    const std::string place = ProgramFolder() + MetafilePlayerFileName;
    if (place.front() != '/' || access(place.c_str(), F_OK) != 0)
        return {{},
                std::string("The metafile player is missing: ") + MetafilePlayerFileName +
                    " belongs next to the program"};
    // Never closed: GLib, which the renderer loads, cannot be unloaded.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        return {{}, std::string("The metafile player cannot be loaded: ") + (reason ? reason : "")};
    }
    const MetafilePlayer entries{
        reinterpret_cast<VlPlayMetafile>(dlsym(module, MetafilePlayEntry)),
        reinterpret_cast<VlEmfRecordSafe>(dlsym(module, EmfRecordSafeEntry))};
    if (entries.Play == nullptr || entries.EmfRecordSafe == nullptr)
        return {{}, "The metafile player cannot be loaded: " + place + " is another module"};
    return {entries, {}};
}

} // namespace

const MetafilePlayer& LoadMetafilePlayer()
{
    static const LoadedPlayer player = Load();
    if (!player.Failure.empty()) throw std::runtime_error(player.Failure);
    return player.Entries;
}

} // namespace vl
