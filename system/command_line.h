#pragma once

#include <string>
#include <vector>

namespace marupo {

// The program's arguments in UTF-8, the program's name first. Windows hands a program of
// the ANSI code page its arguments in that code page; this asks for them in Unicode.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

// Writes UTF-8 text to the standard output: on a Windows console in Unicode, so that it
// reads right whatever the console's code page; anywhere else (a file, a pipe) as UTF-8.
void PrintOutput(const std::string& utf8);

// Writes one line of UTF-8 text to the standard error: on a Windows console in Unicode, so
// that it reads right whatever the console's code page; anywhere else as UTF-8 bytes.
void PrintErrorLine(const std::string& utf8);

// True where the standard error is a terminal (a console on Windows), where a progress
// line may be rewritten in place.
bool ErrorIsTerminal();
// Rewrites the line in place: a carriage return, then the text, no line feed.
void PrintProgress(const std::string& utf8);

// A write past the process's file-size limit (ulimit -f) fails with "File too large", to be
// reported as any failed write is, instead of ending the program without a word.
void FailWritesPastTheSizeLimit();

// Keeps the memory that one picture gives back for the next, instead of handing it to the
// system and asking for it again each time, so that a run of many pictures costs each what
// the first cost.
void KeepFreedMemoryForReuse();

}  // namespace marupo
