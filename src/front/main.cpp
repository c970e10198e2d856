// The program entry: wires the process's arguments and standard handles to the driver.
#include "base/exception.h"
#include "base/system_bytes.h"
#include "front/generator_driver.h"
#include "front/out_of_memory.h"

#include <csignal>
#include <new>
#include <string>
#include <unistd.h>

namespace {

int Run(int argc, char** argv)
{
    vl::StringList args;
    for (int i = 1; i < argc; ++i)
        args.push_back(vl::FromSystemBytes(argv[i]));
    std::string exeName = argc > 0 ? argv[0] : "vlgen";
    if (const auto slash = exeName.rfind('/'); slash != std::string::npos)
        exeName.erase(0, slash + 1);

    vl::HandleStream input(STDIN_FILENO);
    vl::HandleStream output(STDOUT_FILENO);
    std::string error;
    const int status = vl::RunGenerator(args, exeName, {input, output, error});
    if (!error.empty()) {
        // The error line is the whole of standard error; nothing else is ever written there.
        vl::HandleStream errorStream(STDERR_FILENO);
        try {
            errorStream.Write(error);
        } catch (const vl::Exception&) { // nowhere left to report a failing error line
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that goes away must turn into a write error, not end the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file size limit: the write fails and the run reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    vl::InstallOutOfMemoryHandler();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Memory ran out outside the driver's reach (the arguments), or while the driver built
        // the error line itself: the fixed line needs no memory.
        vl::WriteOutOfMemoryLine();
        return 1;
    }
}
