#pragma once

// The renderer's jobs, a file each, each taking a request that RequestFrom has checked and
// returning the exit status; what they refuse they throw as BadInput or EPdfRefused (status
// 2), what fails as Exception (status 1).
#include "cli/request.h"

namespace marupo {

// One picture: a PNG, or SVG or PDF vectors (picture_job.cpp).
int RunPicture(const Request& request);
// One picture per row of a CSV file, into a folder (batch_job.cpp).
int RunBatch(const Request& request);
// The stamp on a page of an existing PDF file (into.cpp).
int RunInto(const Request& request);

}  // namespace marupo
