// The main sequence: parse the command line, answer help or version, open the streams, run the
// pipeline and turn any failure into the error line.
#include "front/generator_driver.h"

#include "base/exception.h"
#include "base/limits.h"
#include "base/system_bytes.h"
#include "base/temp_file.h"
#include "front/error_line.h"
#include "front/generator_options.h"
#include "model/model_classes.h"
#include "objects/object_classes.h"
#include "platform/component/class_registry.h"
#include "request/request_pipeline.h"

#include <memory>
#include <new>
#include <unistd.h>

namespace vl {

namespace {

void RunMainSequence(const StringList& args, std::string_view exeName, ConsoleStreams console)
{
    TVLGeneratorOptions options(args);
    options.ParseOptions();
    if (options.OptionHelp->WasSpecified()) {
        console.Output.Write(HelpText(options, exeName));
        return;
    }
    if (options.OptionVersion->WasSpecified()) {
        console.Output.Write(std::string(ProgramBanner) + "\n");
        return;
    }
    const int32_t stringSize = options.StringFieldSize();

    std::unique_ptr<FileStream> inputFile;
    if (options.OptionInput_FileName->WasSpecified())
        inputFile = std::make_unique<FileStream>(
            ToSystemBytes(options.OptionInput_FileName->StringValue()), FileStream::Mode::OpenRead);
    // The output file is created before any input is read, so a failed run leaves it empty.
    // File names are bytes: the option keeps any that are not UTF-8 (see FromSystemBytes).
    std::string outputName;
    std::unique_ptr<FileStream> outputFile;
    if (options.OptionOutput_FileName->WasSpecified()) {
        outputName = ToSystemBytes(options.OptionOutput_FileName->StringValue());
        outputFile = std::make_unique<FileStream>(outputName, FileStream::Mode::Create);
    }

    Stream& input = inputFile ? *inputFile : console.Input;
    Stream& output = outputFile ? *outputFile : console.Output;
    // The document is spooled to a temporary file, not kept in memory, and copied out only when
    // it is complete: a failed run writes no byte of it.
    const std::unique_ptr<Stream> spool = CreateTempFile({});
    RunRequestPipeline(input, stringSize, *spool);
    if (!outputFile) {
        CopyWholeStream(*spool, output);
        return;
    }
    try {
        CopyWholeStream(*spool, *outputFile);
    } catch (const EStreamError&) {
        // A full disk or a size limit stops the write part-way: the file is emptied again, so
        // no partial document is left behind under the name. The write error is what to report,
        // so a failing truncate is not.
        outputFile.reset();
        [[maybe_unused]] const int ignored = ::truncate(outputName.c_str(), 0);
        throw;
    }
}

} // namespace

int RunGenerator(const StringList& args, std::string_view exeName, ConsoleStreams console)
{
    auto fail = [&](std::string_view className, std::string_view message) {
        console.Error = FormatErrorLine(className, message);
        return 1;
    };
    try {
        RegisterModelClasses(ClassRegistry::Global());
        RegisterObjectClasses(ClassRegistry::Global());
        RunMainSequence(args, exeName, console);
        return 0;
    } catch (const Exception& e) {
        return fail(e.ClassName(), e.what());
    } catch (const std::bad_alloc&) {
        return fail("EOutOfMemory", "Out of memory");
    } catch (const std::exception& e) {
        return fail("Exception", e.what());
    }
}

} // namespace vl
