#include "cli/batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/batch_bounds.h"
#include "cli/byte_gate.h"
#include "cli/decoded_picture.h"
#include "cli/icon_file.h"
#include "cli/picture_need.h"
#include "cli/printed_name.h"
#include "cli/standard_input.h"
#include "icon/classic_icon.h"
#include "icon/modern_icon.h"
#include "picture/decode.h"
#include "runtime/base/files.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

// A file's identity, when it exists: two names of one file (links, "./",
// "../x/") have the same.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FileId& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};
bool fileIdOf(const std::string& path, FileId* id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

// A name as it will be reached, for names of files that don't exist yet.
std::string normalName(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// Writes the icon onto the stream, in binary; true when every byte went.
bool writeToStream(std::ostream& out, const ByteBuffer& icon) {
    out.write(reinterpret_cast<const char*>(icon.data()), std::streamsize(icon.size()));
    out.flush();
    return bool(out);
}

// "1 icon", "2 icons", "0 icons".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string iconName(const std::string& picture) {
    const fs::path name = fs::path(picture).filename();
    fs::path stem = name.stem();
    if (stem.empty()) stem = name;
    return stem.string() + ".ico";
}

Plan planIcons(const std::vector<std::string>& pictures, const std::string& output) {
    Plan plan;
    if (output == kStandardStream) {
        // No file is written, so none can be overwritten.
        for (const std::string& picture : pictures) plan.jobs.push_back({picture, output});
        return plan;
    }
    const bool folder = namesFolder(output);
    std::map<FileId, std::string> inputIds;
    std::map<std::string, std::string> inputNames;
    for (const std::string& picture : pictures) {
        if (picture == kStandardStream) continue;
        FileId id;
        if (fileIdOf(picture, &id)) inputIds.emplace(id, picture);
        inputNames.emplace(normalName(picture), picture);
    }
    std::map<std::string, std::string> taken;  // icon name -> the picture that makes it
    for (const std::string& picture : pictures) {
        std::string icon;
        if (output.empty()) {
            icon = (fs::path(picture).parent_path() / iconName(picture)).string();
        } else if (folder) {
            icon = (fs::path(output) / iconName(picture)).string();
        } else {
            icon = output;
        }
        FileId id;
        const bool exists = fileIdOf(icon, &id);
        const std::string name = normalName(icon);
        if ((exists && inputIds.count(id) != 0) || inputNames.count(name) != 0) {
            plan.refusals.push_back({picture, "its icon " + printedName(icon) +
                                                  " would overwrite a picture given as input"});
            continue;
        }
        if (const auto [at, fresh] = taken.emplace(name, picture); !fresh) {
            plan.refusals.push_back({picture, "its icon " + printedName(icon) +
                                                  " is made already from " +
                                                  printedName(at->second) + " in this run"});
            continue;
        }
        plan.jobs.push_back({picture, icon});
    }
    return plan;
}

Made makeIcon(const std::string& picture, const Options& options, std::istream* in) {
    FileRead read;
    if (picture != kStandardStream) {
        read = readWholeFileOrFault(picture);
    } else if (in != nullptr) {
        read = readStream(*in);
    } else {
        read.fault = FileFault::ReadError;
    }
    if (!read.ok()) return {{}, fileFaultText(read), {}};
    if (read.bytes.empty()) return {{}, "NotAPicture: empty file", {}};
    ByteBuffer bytes = std::move(read.bytes);
    if (options.classic != IconFormat::None) {
        ClassicIcon classic = classicIcon(std::move(bytes), options.classic);
        if (classic.fault) return {{}, printedFault(*classic.fault), {}};
        return {std::move(classic.icon), {}, {}};
    }
    PictureResult decoded = decodePicture(bytes.span(), modernDecodeHint(options.sides));
    bytes = ByteBuffer();  // the picture is all that is needed from here
    if (!decoded.ok()) return {{}, printedFault(decoded.fault), {}};
    return iconOfPicture(std::move(decoded.picture), options);
}

Made iconOfPicture(std::shared_ptr<const Picture> picture, const Options& options) {
    DamageVerdict damage = judgeDamage(*picture, options.allowTruncated);
    if (!damage.refusal.empty()) return {{}, std::move(damage.refusal), {}};
    picture = orientedPicture(std::move(picture), options.keepOrientation);
    ByteBuffer icon = modernIcon(*picture, options.sides, options.scale);
    if (icon.empty()) return {{}, "the icon could not be made", {}};
    return {std::move(icon), {}, std::move(damage.warning)};
}

std::vector<Outcome> runJobs(const std::vector<Job>& jobs, const Options& options, int threads,
                             const JobDone& done, StandardStreams streams) {
    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<std::size_t> next{0};
    // The threads together hold at most what one picture may take today
    // (its file and its decoding), or one picture of any need alone.
    ByteGate gate(kBatchBudgetBytes);
    std::mutex lock;
    std::size_t finished = 0;
    const std::size_t sizes = options.classic == IconFormat::Pair   ? 2
                              : options.classic != IconFormat::None ? 1
                                                                    : options.sides.size();
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            Outcome& o = outcomes[i];
            Made made;
            {
                const ByteGate::Pass pass = gate.enter(pictureNeed(jobs[i].picture, options));
                made = makeIcon(jobs[i].picture, options, streams.in);
            }
            if (made.icon.empty()) {
                o.reason = std::move(made.reason);
                o.refused = true;
            } else if (jobs[i].icon == kStandardStream) {
                if (streams.out != nullptr && writeToStream(*streams.out, made.icon)) {
                    o.written = true;
                } else {
                    o.reason = "cannot write the icon to standard output";
                }
            } else if (o.reason = writeIconFile(jobs[i].icon, made.icon); o.reason.empty()) {
                o.written = true;
            }
            if (o.written) {
                o.sizes = sizes;
                o.bytes = made.icon.size();
                o.warning = std::move(made.warning);
            }
            const std::lock_guard<std::mutex> hold(lock);
            ++finished;
            if (done) done(finished, jobs[i], o);
        }
    };
    const int count = batchThreads(threads, jobs.size(), std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return outcomes;
}

int runPexorIco(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, Terminals terminals) {
    const ParsedArguments parsed = parseArguments(args, terminals.out);
    if (!parsed.ok()) {
        err << "pexor-ico: " << parsed.error << "\nTry 'pexor-ico --help'.\n";
        return 2;
    }
    const Options& options = parsed.options;
    if (options.action == Options::Action::Help) {
        out << helpText();
        return 0;
    }
    if (options.action == Options::Action::Version) {
        out << versionText();
        return 0;
    }

    if (!options.output.empty() && options.output.back() == '/') {
        std::error_code ec;
        fs::create_directories(options.output, ec);
        if (ec && !fs::is_directory(options.output)) {
            err << "pexor-ico: cannot make the folder " << printedName(options.output) << ": "
                << ec.message() << "\n";
            return 1;
        }
    }
    const Plan plan = planIcons(options.pictures, options.output);
    const std::size_t total = options.pictures.size();
    const bool batch = total > 1;

    // Refusals as they happen, the ones of the plan first; on a terminal a
    // larger batch keeps a count on one line below them.
    for (const Refusal& r : plan.refusals)
        err << "pexor-ico: " << printedName(r.picture) << ": " << r.reason << "\n";
    const bool showProgress = terminals.err && total > 4;
    bool progressShown = false;
    auto eraseProgress = [&] {
        if (progressShown) err << "\r\033[K";
        progressShown = false;
    };
    std::size_t refused = plan.refusals.size();
    std::size_t notWritten = 0;
    auto done = [&](std::size_t finished, const Job& job, const Outcome& o) {
        if (!o.written || !o.warning.empty()) eraseProgress();
        if (!o.written) {
            err << "pexor-ico: " << printedName(job.picture) << ": " << o.reason << "\n";
            ++(o.refused ? refused : notWritten);
        } else if (!o.warning.empty()) {
            err << "pexor-ico: " << printedName(job.picture) << ": warning: " << o.warning << "\n";
        }
        if (showProgress) {
            err << "\rpexor-ico: " << plan.refusals.size() + finished << " of " << total
                << " pictures";
            progressShown = true;
        }
        err << std::flush;
    };
    const int threads =
        options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<Outcome> outcomes = runJobs(plan.jobs, options, threads, done, {&in, &out});
    eraseProgress();

    if (options.verbose) {
        // An icon on standard output leaves no room there for the list.
        std::ostream& list = options.toStandardOutput() ? err : out;
        for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
            const Outcome& o = outcomes[i];
            if (!o.written) continue;
            list << printedName(plan.jobs[i].icon) << ": " << counted(o.sizes, "size", "sizes")
                 << ", " << o.bytes << " bytes, from " << printedName(plan.jobs[i].picture) << "\n";
        }
    }
    if (batch) {
        err << "pexor-ico: " << counted(total - refused - notWritten, "icon", "icons")
            << " written, " << counted(refused, "picture", "pictures") << " refused";
        if (notWritten > 0) err << ", " << counted(notWritten, "icon", "icons") << " not written";
        err << "\n";
    }
    return refused == 0 && notWritten == 0 ? 0 : 1;
}

}  // namespace pexor::cli
