#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "cli/options.h"
#include "output/output_table.h"
#include "picture/picture.h"

namespace pexor::cli {

// One picture and the files it makes.
struct Job {
    std::string picture;
    // The one file of a one-file format (ico, icns), or "-"; the folder the
    // files of the other formats go into.
    std::string icon;
    std::string name;                // the files' name, for the formats that name them
    std::vector<std::string> files;  // every path it may write, as planned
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

// A picture's file name without its last extension ("photo.jpeg" ->
// "photo", ".hidden" -> ".hidden"): the name of the files it makes.
std::string pictureName(const std::string& picture);

// Where each picture's files go. Without an output each icon goes beside
// its picture; an output ending in '/' or naming an existing folder takes
// every icon under its picture's name; "-" is standard output; any other
// output is the one picture's icon file. The picture "-" is standard input,
// no file of the batch. A folder format's files go into the output folder
// under --name or the picture's name. A picture is refused
// when any of its files would overwrite a picture given, or a file another
// picture of the batch writes.
Plan planOutputs(const Options& options);

// The icon file's bytes for one picture. `warning` is set when the icon was
// made of a damaged picture. Where there is none, the fault's message is the
// reason pexor-ico prints: the picture's fault ("Truncated: PNG image data
// cut short") or why the file couldn't be read.
struct Made {
    // The files of the options' format, paths relative to the output
    // folder (a one-file format's one file goes where the job says).
    std::vector<output::OutputFile> files;
    std::string printed;  // for standard output (a favicon's <link> lines)
    std::string warning;
};
// The picture "-" is read from `in`; `name` names the files. The decode may
// use up to `threads` threads, this one included.
Result<Made> makeIcon(const std::string& picture, const Options& options,
                      std::istream* in = nullptr, const std::string& name = "icon",
                      int threads = 1);
// Where a decoded picture came from: the files' name, and its bytes and
// format for a format that keeps a copy of the picture itself.
struct Source {
    std::string name = "icon";
    PictureFormat format = PictureFormat::None;
    std::span<const std::uint8_t> bytes;
};
// The files of a decoded picture: refused when the picture is damaged
// (unless --allow-truncated), turned upright (unless --keep-orientation),
// scaled with the options' filter on up to `threads` threads; each
// --size-file read and put in its size instead.
Result<Made> iconOfPicture(std::shared_ptr<const Picture> picture, const Options& options,
                           const Source& source = {}, int threads = 1);

// What became of one job.
struct Outcome {
    bool written = false;
    std::string reason;    // when not written
    bool refused = false;  // not written because the picture gave no icon
    std::string warning;   // written, of a damaged picture
    std::size_t sizes = 0;
    std::size_t files = 0;
    std::size_t bytes = 0;
    std::string printed;  // the writer's text for standard output
};

// Standard input and output, for the picture "-" and the icon "-".
struct StandardStreams {
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
};

// The order in which `threads` threads take the jobs (indices into `jobs`):
// on one thread the order given; on more, the largest files first (those
// of one size in the order given; a picture that can't be looked at, or
// standard input, counts as empty), so that a large picture given last
// doesn't keep one thread at work while the others have nothing left.
std::vector<std::size_t> handOutOrder(const std::vector<Job>& jobs, int threads);

// Makes and writes every job's icon on `threads` threads, taking the jobs
// in handOutOrder; `done(count, job, outcome)` is called under a lock each
// time one more job is finished. The outcomes are in the jobs' order.
using JobDone = std::function<void(std::size_t finished, const Job& job, const Outcome& outcome)>;
std::vector<Outcome> runJobs(const std::vector<Job>& jobs, const Options& options, int threads,
                             const JobDone& done = {}, StandardStreams streams = {});

// Which of the program's output streams are terminals.
struct Terminals {
    bool out = false;  // "-o -" is refused there
    bool err = false;  // a batch of more than 4 pictures shows its progress there
};

// The whole program: parses `args` (without the program's name), makes the
// icons (the picture "-" from `in`, the icon "-" onto `out`) and reports on
// `out` and `err`. Each refusal is reported as it happens; a batch ends with
// a line counting the icons written and the pictures refused. Gives the exit
// status: 0, 1 (a picture refused or an icon not written) or 2 (usage).
int runPexorIco(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, Terminals terminals = {});

}  // namespace pexor::cli
