#include "cli/batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/byte_gate.h"
#include "icon/classic_icon.h"
#include "icon/modern_icon.h"
#include "runtime/base/files.h"
#include "runtime/picture/decode.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

bool isFolderOutput(const std::string& output) {
    if (output.empty()) return false;
    if (output.back() == '/') return true;
    std::error_code ec;
    return fs::is_directory(output, ec);
}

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

// The kind, the format and the message: "Truncated: PNG image data cut short".
std::string printedFault(const Fault& fault) {
    std::ostringstream text;
    text << fault;
    return text.str();
}

// What reading a picture will hold: its file's size, within what a read
// ever takes; 0 for what isn't read at all.
std::uint64_t fileBytes(const std::string& picture) {
    struct stat st {};
    if (::stat(picture.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return std::min<std::uint64_t>(std::uint64_t(st.st_size), kMaxWholeFileBytes);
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
    const bool folder = isFolderOutput(output);
    std::map<FileId, std::string> inputIds;
    std::map<std::string, std::string> inputNames;
    for (const std::string& picture : pictures) {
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
            plan.refusals.push_back(
                {picture, "its icon " + icon + " would overwrite a picture given as input"});
            continue;
        }
        if (const auto [at, fresh] = taken.emplace(name, picture); !fresh) {
            plan.refusals.push_back({picture, "its icon " + icon + " is made already from " +
                                                  at->second + " in this run"});
            continue;
        }
        plan.jobs.push_back({picture, icon});
    }
    return plan;
}

Made makeIcon(const std::string& picture, const Options& options) {
    FileRead read = readWholeFileOrFault(picture);
    if (!read.ok()) return {{}, fileFaultText(read)};
    if (read.bytes.empty()) return {{}, "NotAPicture: empty file"};
    ByteBuffer bytes = std::move(read.bytes);
    if (options.classic != IconFormat::None) {
        ClassicIcon classic = classicIcon(std::move(bytes), options.classic);
        if (classic.fault) return {{}, printedFault(*classic.fault)};
        return {std::move(classic.icon), {}};
    }
    PictureResult decoded = decodePicture(bytes.span(), modernDecodeHint(options.sides));
    bytes = ByteBuffer();  // the picture is all that is needed from here
    if (!decoded.ok()) return {{}, printedFault(decoded.fault)};
    ByteBuffer icon = modernIcon(*decoded.picture, options.sides);
    if (icon.empty()) return {{}, "the icon could not be made"};
    return {std::move(icon), {}};
}

std::vector<Outcome> runJobs(const std::vector<Job>& jobs, const Options& options, int threads,
                             const std::function<void(std::size_t)>& done) {
    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<std::size_t> next{0};
    // The threads together hold at most the bytes of the largest file a
    // picture may be, or one file of any size alone.
    ByteGate gate(kMaxWholeFileBytes);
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
                const ByteGate::Pass pass = gate.enter(fileBytes(jobs[i].picture));
                made = makeIcon(jobs[i].picture, options);
            }
            if (made.icon.empty()) {
                o.reason = std::move(made.reason);
            } else if (!replaceFileAtomically(jobs[i].icon, made.icon)) {
                o.reason =
                    "cannot write " + jobs[i].icon + ": " + std::generic_category().message(errno);
            } else {
                o.written = true;
                o.sizes = sizes;
                o.bytes = made.icon.size();
            }
            const std::lock_guard<std::mutex> hold(lock);
            ++finished;
            if (done) done(finished);
        }
    };
    const int count = std::clamp<int>(threads, 1, int(std::max<std::size_t>(jobs.size(), 1)));
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return outcomes;
}

int runPexorIco(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                bool terminal) {
    const ParsedArguments parsed = parseArguments(args);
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
            err << "pexor-ico: cannot make the folder " << options.output << ": " << ec.message()
                << "\n";
            return 1;
        }
    }
    const Plan plan = planIcons(options.pictures, options.output);

    // A count on one line, once the batch has run for a second.
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    const std::size_t total = plan.jobs.size();
    auto progress = [&](std::size_t finished) {
        if (!terminal || finished == total) return;
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
        err << "\rpexor-ico: " << finished << " of " << total << " pictures" << std::flush;
        progressShown = true;
    };
    const int threads =
        options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<Outcome> outcomes = runJobs(plan.jobs, options, threads, progress);
    if (progressShown) err << "\r\033[K" << std::flush;

    // Reports in the pictures' order, whichever thread finished first.
    std::map<std::string, std::string> reasons;
    for (const Refusal& r : plan.refusals) reasons.emplace(r.picture, r.reason);
    bool allWritten = plan.refusals.empty();
    for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
        const Outcome& o = outcomes[i];
        if (!o.written) {
            reasons.emplace(plan.jobs[i].picture, o.reason);
            allWritten = false;
        }
    }
    for (const std::string& picture : options.pictures) {
        const auto it = reasons.find(picture);
        if (it != reasons.end()) err << "pexor-ico: " << picture << ": " << it->second << "\n";
    }
    if (options.verbose) {
        for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
            const Outcome& o = outcomes[i];
            if (!o.written) continue;
            out << plan.jobs[i].icon << ": " << o.sizes << (o.sizes == 1 ? " size, " : " sizes, ")
                << o.bytes << " bytes, from " << plan.jobs[i].picture << "\n";
        }
    }
    return allWritten ? 0 : 1;
}

}  // namespace pexor::cli
