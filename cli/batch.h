#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "cli/options.h"
#include "runtime/base/bytes.h"

namespace pexor::cli {

// One picture and the icon it makes.
struct Job {
    std::string picture;
    std::string icon;
};

// Where each picture's icon goes. `refusals` holds, in the pictures' order,
// the pictures that get no icon before anything is read (the icon would
// overwrite a picture given, or another picture of the batch makes the same
// icon), each with its reason.
struct Refusal {
    std::string picture;
    std::string reason;
};
struct Plan {
    std::vector<Job> jobs;
    std::vector<Refusal> refusals;
};

// The icon's name for a picture: its file name with the last extension
// replaced by ".ico" ("photo.jpeg" -> "photo.ico", ".hidden" -> ".hidden.ico").
std::string iconName(const std::string& picture);

// Without an output each icon goes beside its picture; an output ending in
// '/' or naming an existing folder takes every icon under its picture's
// name; any other output is the one picture's icon file.
Plan planIcons(const std::vector<std::string>& pictures, const std::string& output);

// The icon file's bytes for one picture, or the reason it has none: the
// picture's fault ("Truncated: PNG image data cut short") or why the file
// couldn't be read.
struct Made {
    ByteBuffer icon;
    std::string reason;
};
Made makeIcon(const std::string& picture, const Options& options);

// What became of one job.
struct Outcome {
    bool written = false;
    std::string reason;  // when not written
    std::size_t sizes = 0;
    std::size_t bytes = 0;
};

// Makes and writes every job's icon on `threads` threads; `done(count)` is
// called (under a lock) each time one more job is finished.
std::vector<Outcome> runJobs(const std::vector<Job>& jobs, const Options& options, int threads,
                             const std::function<void(std::size_t)>& done = {});

// The whole program: parses `args` (without the program's name), makes the
// icons and reports on `out` and `err`; `terminal` says whether `err` is a
// terminal, where a batch that runs longer than a second shows its progress.
// Gives the exit status: 0, 1 (a picture refused or an icon not written) or
// 2 (usage).
int runPexorIco(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                bool terminal);

}  // namespace pexor::cli
