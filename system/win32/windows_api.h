#pragma once

// The Windows API, for the files of this backend alone. Some API names are macros that
// would rename the program's own (TCanvas::TextOut would become TextOutA in some files and
// not in others); they are undone here, and the "A" functions are called by their names.
#include <windows.h>

#undef TextOut
#undef WriteProfileString
