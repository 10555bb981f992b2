// marupo-render: draws the stamp picture to a PNG, SVG or PDF file, or onto a page of a PDF
// file, with no window and no display. The arguments are parsed into options
// (options.h), the options checked into one request (request.h), and the request's job run
// (jobs.h); what comes of it is the exit status: 0 done, 2 bad input, 1 a failed write.
#include "cli/jobs.h"
#include "pdf/pdf_stamp.h"
#include "system/command_line.h"
#include "system/messages.h"

int main(int argc, char** argv) {
    using namespace marupo;
    UseTheUsersLanguage();
    CommandLine commandLine;
    Options options;
    const std::vector<std::string> arguments = CommandLineUtf8(argc, argv);
    if (arguments.size() <= 1) {
        PrintErrorLine("marupo-render: " + CommandLine::Usage());
        return kBadInput;
    }
    try {
        options = commandLine.Parse(arguments);
    } catch (const CLI::Success& e) {  // --version
        return commandLine.Exit(e);
    } catch (const CLI::ParseError& e) {
        PrintErrorLine("marupo-render: " + CommandLine::Message(e));
        return kBadInput;
    } catch (const BadOption& e) {
        PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    }
    if (options.help) {
        PrintOutput(CommandLine::Help());
        return 0;
    }
    FailWritesPastTheSizeLimit();
    try {
        const Request request = RequestFrom(options);
        if (!request.notice.empty()) PrintErrorLine("marupo-render: " + request.notice);
        switch (request.job) {
            case Request::Job::Batch:
                return RunBatch(request);
            case Request::Job::Into:
                return RunInto(request);
            case Request::Job::Picture:
                break;
        }
        return RunPicture(request);
    } catch (const BadInput& e) {
        PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    } catch (const EPdfRefused& e) {
        PrintErrorLine("marupo-render: " + e.Message());
        return kBadInput;
    } catch (const EPdfModuleMissing& e) {  // no retry mends it
        PrintErrorLine("marupo-render: " + e.Message());
        return kBadInput;
    } catch (const Exception& e) {
        PrintErrorLine("marupo-render: " + e.Message());
        return kCannotWrite;
    } catch (const std::exception& e) {  // a failure of the library's, in one line all the same
        PrintErrorLine(std::string("marupo-render: ") + e.what());
        return kCannotWrite;
    } catch (...) {
        PrintErrorLine(std::string("marupo-render: ") +
                       Tr("a failure that says nothing of itself"));
        return kCannotWrite;
    }
}
