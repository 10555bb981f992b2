#include "system/command_line.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>

namespace marupo {

std::vector<std::string> CommandLineUtf8(int argc, char** argv) { return {argv, argv + argc}; }

void PrintOutput(const std::string& utf8) { std::cout << utf8 << std::flush; }

void PrintErrorLine(const std::string& utf8) { std::cerr << utf8 << '\n'; }

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void PrintProgress(const std::string& utf8) { std::cerr << '\r' << utf8 << std::flush; }

void FailWritesPastTheSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

// glibc gives back the top of its heap whenever more than 128 KiB is free there, which the
// PNG encoder's buffers are: each picture then paid for the pages twice over.
void KeepFreedMemoryForReuse() { mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024); }

}  // namespace marupo
