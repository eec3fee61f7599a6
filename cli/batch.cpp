/*
 * Turns parsed pexor-ico options into written icons. planOutputs first gives each picture a Job
 * naming every file it will write, and refuses a picture whose files would overwrite an input,
 * would be written by two of its formats, or were already claimed by an earlier picture. runJobs
 * then gives the jobs, largest file first, to threads that share an atomic cursor, a ByteGate byte
 * budget and a SparePool of helper threads. Each worker calls makeIcon, which streams or reads the
 * picture, decodes it and hands it to iconOfPicture to build every requested format, then writes
 * the files and reports through the done callback under a mutex. runPexorIco joins these steps,
 * prints refusals, progress, the verbose list and the summary, and picks the exit code.
 */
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

#include "base/files.h"
#include "cli/batch_bounds.h"
#include "cli/byte_gate.h"
#include "cli/decoded_picture.h"
#include "cli/format_squares.h"
#include "cli/icon_file.h"
#include "cli/other_pictures.h"
#include "cli/picture_need.h"
#include "cli/printed_name.h"
#include "cli/spare_pool.h"
#include "cli/standard_input.h"
#include "cli/streamed_picture.h"
#include "icon/classic_icon.h"
#include "icon/modern_icon.h"
#include "icon/picture_icon.h"
#include "picture/decode.h"

namespace pexor::cli {
namespace {

namespace fs = std::filesystem;

// A file's identity, when it exists: two names of one file (links, "./",
// "../x/") have the same.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    // Orders by device, then by inode, so FileId can be a std::map key.
    bool operator<(const FileId& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};
// stat follows symbolic links, so a link and its target get one id; returns false, leaving id as
// it was, when the path doesn't exist or can't be stat'ed.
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
    // Flushing makes a failed write show in the stream's state before it is tested.
    out.flush();
    return bool(out);
}

// Writes a job's files, each atomically: a one-file format's to the job's
// file, the others' under its folder, their folders made; a WriteError says
// why one wasn't.
Check writeFiles(const Job& job, const std::vector<output::OutputFile>& files, bool oneFile) {
    for (const output::OutputFile& file : files) {
        // In one-file mode every file goes to job.icon itself; otherwise each file's relative path
        // is joined under job.icon, so "out" and "a/b.png" give "out/a/b.png".
        const std::string path = oneFile ? job.icon : (fs::path(job.icon) / file.path).string();
        if (!oneFile) {
            std::error_code ec;
            // Returns at the first failure; files of the job written before it stay on disk.
            fs::create_directories(fs::path(path).parent_path(), ec);
            if (ec) {
                return Fault{FaultKind::WriteError, "cannot make the folder of " +
                                                        printedName(path) + ": " + ec.message()};
            }
        }
        PEXOR_TRY(writeIconFile(path, file.bytes));
    }
    return {};
}

// Whether a format the picture is written in keeps a copy of it.
bool keepsPictureBytes(const Options& options) {
    const std::vector<FormatTarget> targets = formatTargets(options);
    // True when at least one requested format's row says it keeps the picture; this decides
    // whether makeIcon may stream the file or must keep its bytes.
    return std::any_of(targets.begin(), targets.end(), [](const FormatTarget& t) {
        return output::outputFormatRow(t.format).keepsPicture;
    });
}

// A picture's fault as pexor-ico prints it, its kind kept.
Fault printed(const Fault& fault) {
    // Only the message changes, to printedFault's wording; the kind goes through as it was.
    return Fault{fault.kind, printedFault(fault)};
}

// "1 icon", "2 icons", "0 icons".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// "dir/photo.jpg" gives "photo"; a path that ends in a separator has an empty filename and gives
// "".
std::string pictureName(const std::string& picture) {
    const fs::path name = fs::path(picture).filename();
    fs::path stem = name.stem();
    if (stem.empty()) stem = name;
    return stem.string();
}

// One thread takes the pictures in their given order. With more, regular files are ordered largest
// first; standard input, missing files and anything else count as 0. stable_sort keeps ties in
// index order, so sizes 5, 9, 0, 9 give the order 1, 3, 0, 2.
std::vector<std::size_t> handOutOrder(const std::vector<Job>& jobs, int threads) {
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (threads <= 1) return order;
    std::vector<std::uint64_t> sizes(jobs.size(), 0);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        struct stat st {};
        if (jobs[i].picture != kStandardStream && ::stat(jobs[i].picture.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            sizes[i] = std::uint64_t(st.st_size);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

Plan planOutputs(const Options& options) {
    const std::vector<std::string>& pictures = options.pictures;
    const std::string& output = options.output;
    const output::OutputFormatRow& row = output::outputFormatRow(options.format);
    // One file per picture only when the format writes one file and a single format is asked for.
    const bool oneFile = row.oneFile && !options.severalFormats();
    const std::vector<FormatTarget> targets = formatTargets(options);
    Plan plan;
    if (output == kStandardStream) {
        // No file is written, so none can be overwritten.
        for (const std::string& picture : pictures)
            plan.jobs.push_back({picture, output, pictureName(picture), {}});
        return plan;
    }
    const bool folder = namesFolder(output);
    // Inputs are recorded twice: by FileId, which catches links and other spellings of files that
    // exist, and by normalized name, which also covers an input that does not exist. emplace keeps
    // the first picture when two share a key.
    std::map<FileId, std::string> inputIds;
    std::map<std::string, std::string> inputNames;
    for (const std::string& picture : pictures) {
        if (picture == kStandardStream) continue;
        FileId id;
        if (fileIdOf(picture, &id)) inputIds.emplace(id, picture);
        inputNames.emplace(normalName(picture), picture);
    }
    // A one-file format's file is its "icon"; a folder format's are "files".
    const std::string what = oneFile ? "its icon " : "its file ";
    std::map<std::string, std::string> taken;  // file name -> the picture that makes it
    for (const std::string& picture : pictures) {
        // options.name, when set, names every job the same, so one-file pictures written into one
        // folder collide and the taken check below refuses each after the first.
        Job job{picture, {}, options.name.empty() ? pictureName(picture) : options.name, {}};
        // Each format's files, under its subfolder; two formats of a list
        // that would write one file refuse the picture.
        std::vector<std::string> names;
        std::map<std::string, std::string> formatOf;  // name -> the format writing it
        std::string refusal;
        for (const FormatTarget& target : targets) {
            const output::OutputFormatRow& r = output::outputFormatRow(target.format);
            for (const std::string& n : r.names(job.name, target.sides)) {
                // Names are normalized under each format's folder, so two formats that reach one
                // file through different spellings are still caught by formatOf.
                const std::string path = (fs::path(target.folder) / n).lexically_normal().string();
                const auto [at, fresh] = formatOf.emplace(path, r.name);
                // Only the first clash becomes the refusal; the names are still collected.
                if (!fresh && refusal.empty()) {
                    refusal = "--format " + at->second + " and " + r.name + " would both write " +
                              printedName((fs::path(output) / path).string());
                }
                names.push_back(path);
            }
        }
        // Folder formats write under the output folder. For a one-file format, an empty output
        // puts the icon beside its picture, a folder output puts it inside that folder, and any
        // other output is the icon's own path.
        if (!oneFile) {
            job.icon = output;
            for (const std::string& n : names) job.files.push_back((fs::path(output) / n).string());
        } else if (output.empty()) {
            job.icon = (fs::path(picture).parent_path() / names.at(0)).string();
        } else if (folder) {
            job.icon = (fs::path(output) / names.at(0)).string();
        } else {
            job.icon = output;
        }
        if (oneFile) job.files = {job.icon};

        // A job's names go into taken only once the whole job passes, so a refused picture
        // reserves no file and a later picture may still write it.
        std::vector<std::string> claimed;
        for (const std::string& file : job.files) {
            if (!refusal.empty()) break;
            FileId id;
            const bool exists = fileIdOf(file, &id);
            const std::string name = normalName(file);
            // An output clashes with an input when both are one existing file (by id) or share a
            // normalized name.
            if ((exists && inputIds.count(id) != 0) || inputNames.count(name) != 0) {
                refusal = what + printedName(file) + " would overwrite a picture given as input";
                break;
            }
            // Pictures are planned in their given order, so an earlier picture keeps a file it
            // claimed and the later one is refused.
            if (const auto at = taken.find(name); at != taken.end()) {
                refusal = what + printedName(file) + " is made already from " +
                          printedName(at->second) + " in this run";
                break;
            }
            claimed.push_back(name);
        }
        if (!refusal.empty()) {
            plan.refusals.push_back({picture, std::move(refusal)});
            continue;
        }
        for (const std::string& name : claimed) taken.emplace(name, picture);
        plan.jobs.push_back(std::move(job));
    }
    return plan;
}

Result<Made> makeIcon(const std::string& picture, const Options& options, std::istream* in,
                      const std::string& name, int threads) {
    const std::vector<int> sides = allSides(options);
    const bool keepsPicture = keepsPictureBytes(options);
    // Standard input with no stream given to read it from can't be read.
    Result<ByteBuffer> read = fileReadFault(FaultKind::ReadError);
    if (picture != kStandardStream) {
        const ReadableFile file(picture);
        // A picture that can be shrunk as its file is read is never held
        // whole; only a format that keeps the picture itself needs its bytes.
        if (options.classic == IconFormat::None && !keepsPicture) {
            PictureFormat format = PictureFormat::None;
            DecodeHint hint = iconDecodeHint(sides, pictureUse(options));
            hint.threads = threads;
            // An empty optional means this file is not decoded while it is read, and the code
            // falls through to reading it whole; format, passed by pointer, is what goes into the
            // Source.
            if (std::optional<PictureResult> decoded = decodeStreamedFile(file, hint, &format)) {
                if (!decoded->ok()) return printed(decoded->fault());
                return iconOfPicture(decoded->take(), options, {name, format, {}}, threads);
            }
        }
        read = readWholeFileOrFault(file);
    } else if (in != nullptr) {
        read = readStream(*in);
    }
    ByteBuffer bytes = PEXOR_TRY(std::move(read));
    // An empty read is refused before any decoder sees it.
    if (bytes.empty()) return Fault{FaultKind::NotAPicture, "NotAPicture: empty file"};
    if (options.classic != IconFormat::None) {
        Result<ByteBuffer> classic = classicIcon(std::move(bytes), options.classic);
        if (!classic.ok()) return printed(classic.fault());
        return Made{{{name + ".ico", classic.take()}}, {}, {}};
    }
    PictureResult decoded = decodePicture(bytes.span(), iconDecodeHint(sides, pictureUse(options)));
    if (!decoded.ok()) return printed(decoded.fault());
    // Only a format that keeps the picture itself needs its bytes from here.
    const PictureFormat format = sniffPicture(bytes.span());
    // Assigning an empty buffer releases the file's memory before the icons are built; the Source
    // then carries an empty span.
    if (!keepsPicture) bytes = ByteBuffer();
    return iconOfPicture(decoded.take(), options, {name, format, bytes.span()}, threads);
}

namespace {

// The picture of a --size-file, upright and undamaged as the options say,
// made into the one square of its side.
Result<IconSize> sizeFileSquare(const SizeFile& entry, const Options& options) {
    // Every fault from this entry starts with it, as in "--size-file 16=small.png: ".
    const std::string named = "--size-file " + std::to_string(entry.side) + "=" + entry.file + ": ";
    const Result<ByteBuffer> read = readWholeFileOrFault(entry.file);
    if (!read.ok()) return Fault{read.fault().kind, named + read.fault().message};
    // Damage is judged here, so that its refusal reads as pexor-ico words it.
    const int sides[] = {entry.side};
    PictureUse use = pictureUse(options);
    // Damage is allowed through iconPictureOf so that judgeDamage, with options.allowTruncated,
    // makes the decision below and words the refusal.
    use.allowDamage = true;
    PictureResult ready = iconPictureOf(read->span(), sides, use);
    if (!ready.ok()) return Fault{ready.fault().kind, named + printedFault(ready.fault())};
    const std::optional<Fault>& damage = ready.value()->damage;
    DamageVerdict verdict = judgeDamage(damage, options.allowTruncated);
    if (!verdict.refusal.empty()) return Fault{damage->kind, named + verdict.refusal};
    // The user's own art at its size: no --padding margin.
    ScaleOptions scale = options.scale;
    scale.padding = 0;
    IconModel model = iconModelOf(*ready.value(), sides, scale);
    // Asked for one side, the model must hold exactly one valid square; anything else is refused
    // as Unsupported.
    if (model.sizes.size() != 1 || !model.sizes[0].valid())
        return Fault{FaultKind::Unsupported, named + "its square could not be made"};
    return std::move(model.sizes[0]);
}

}  // namespace

Result<Made> iconOfPicture(std::shared_ptr<const Picture> picture, const Options& options,
                           const Source& source, int threads) {
    // The damage check comes before anything else is built; the refusal's kind is read from
    // picture->damage.
    DamageVerdict damage = judgeDamage(picture->damage, options.allowTruncated);
    if (!damage.refusal.empty()) return Fault{picture->damage->kind, std::move(damage.refusal)};
    const std::shared_ptr<const Picture> ready =
        PEXOR_TRY(iconPictureOf(std::move(picture), pictureUse(options)));
    std::string warning = std::move(damage.warning);
    const std::string colour = colourWarning(*ready, options.keepColours);
    // Warnings are joined with "; ", so a damage warning and a colour warning read "first;
    // second".
    if (!colour.empty()) warning += (warning.empty() ? "" : "; ") + colour;

    // Each --size-file read once, for every format that has its side.
    const std::vector<int> sides = allSides(options);
    std::map<int, IconSize> given;
    // Size files for sides that no format uses are never read; for a side given twice, emplace
    // keeps the first.
    for (const SizeFile& file : options.sizeFiles) {
        if (std::find(sides.begin(), sides.end(), file.side) != sides.end())
            given.emplace(file.side, PEXOR_TRY(sizeFileSquare(file, options)));
    }
    std::vector<IconModel> icons = formatIcons(*ready, options, given, threads);
    const std::vector<FormatTarget> targets = formatTargets(options);
    // formatIcons must return one model per target, in target order, since icons[i] is written
    // with targets[i].
    if (icons.size() != targets.size())
        return Fault{FaultKind::Unsupported, "the icon could not be made"};

    Made made;
    made.warning = std::move(warning);
    OtherPictures others(options);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        output::OutputRequest request;
        request.icon = std::move(icons[i]);
        request.name = source.name;
        request.background = options.background;
        request.theme = options.theme;
        request.pngEntries = options.pngEntries;
        request.pictureFormat = source.format;
        request.pictureBytes = source.bytes;
        request.inset = options.platform.inset.value_or(output::kAndroidInset);
        for (const OtherFile& other : options.platform.others)
            request.others.push_back(other.picture);
        // The callback holds others by reference, which is fine because each write call finishes
        // inside this loop, while others still lives.
        request.otherSquare = [&others](output::OtherPicture picture, int side) {
            return others.square(picture, side);
        };
        output::Output written =
            PEXOR_TRY(output::outputFormatRow(targets[i].format).write(request));
        if (written.files.empty())
            return Fault{FaultKind::Unsupported, "the icon could not be made"};
        for (output::OutputFile& file : written.files) {
            // A target with a folder puts its files under it, so the paths in made.files are
            // relative to the job's output.
            if (!targets[i].folder.empty())
                file.path = (fs::path(targets[i].folder) / file.path).string();
            made.files.push_back(std::move(file));
        }
        made.printed += written.printed;
    }
    return made;
}

std::vector<Outcome> runJobs(const std::vector<Job>& jobs, const Options& options, int threads,
                             const JobDone& done, StandardStreams streams) {
    std::vector<Outcome> outcomes(jobs.size());
    // hardware_concurrency may return 0; it goes to batchThreads and allowedThreads as it is.
    const unsigned cores = std::thread::hardware_concurrency();
    const int count = batchThreads(threads, jobs.size(), cores);
    // Threads allowed beyond the pictures, and those that run out of
    // pictures, help decode the pictures still being made.
    SparePool spare(allowedThreads(threads, cores) - count);
    const std::vector<std::size_t> order = handOutOrder(jobs, count);
    std::atomic<std::size_t> next{0};
    // The threads together hold at most what one picture may take today
    // (its file and its decoding), or one picture of any need alone.
    ByteGate gate(kBatchBudgetBytes);
    std::mutex lock;
    std::size_t finished = 0;
    // The squares a written picture counts: 2 for a classic pair, 1 for any other classic icon,
    // otherwise one per side of the options.
    const std::size_t sizes = options.classic == IconFormat::Pair   ? 2
                              : options.classic != IconFormat::None ? 1
                                                                    : allSides(options).size();
    const bool oneFile =
        output::outputFormatRow(options.format).oneFile && !options.severalFormats();
    auto work = [&] {
        // The atomic post-increment gives each position of order to exactly one thread; a thread
        // stops once its number reaches jobs.size().
        for (std::size_t n = next++; n < jobs.size(); n = next++) {
            const std::size_t i = order[n];
            Outcome& o = outcomes[i];
            // The Pass and the Lease live only inside this lambda, so the byte budget and the
            // helper threads are handed back once the icon is made, before its files are written.
            Result<Made> result = [&] {
                const ByteGate::Pass pass = gate.enter(pictureNeed(jobs[i].picture, options));
                const SparePool::Lease helpers = spare.lend();
                return makeIcon(jobs[i].picture, options, streams.in, jobs[i].name,
                                1 + helpers.threads());
            }();
            if (!result.ok()) {
                o.reason = std::move(result.fault().message);
                o.refused = true;
            } else if (jobs[i].icon == kStandardStream) {
                // Only the first file of the result goes to standard output.
                if (streams.out != nullptr && writeToStream(*streams.out, result->files[0].bytes)) {
                    o.written = true;
                } else {
                    o.reason = "cannot write the icon to standard output";
                }
            } else {
                Check written = writeFiles(jobs[i], result->files, oneFile);
                o.written = written.ok();
                if (!written.ok()) o.reason = std::move(written.fault().message);
            }
            // Counts are filled only for a written picture; a refused or unwritten one keeps only
            // its reason.
            if (o.written) {
                Made& made = result.value();
                o.sizes = sizes;
                o.files = made.files.size();
                for (const output::OutputFile& f : made.files) o.bytes += f.bytes.size();
                o.printed = std::move(made.printed);
                o.warning = std::move(made.warning);
            }
            // The lock makes finished and the done callback run one at a time, so done sees counts
            // 1, 2, 3 in order and does not need to be thread-safe itself.
            const std::lock_guard<std::mutex> hold(lock);
            ++finished;
            if (done) done(finished, jobs[i], o);
        }
        // A thread that has run out of jobs joins the spare pool to help decode the pictures still
        // being made.
        spare.join();
    };
    std::vector<std::thread> pool;
    // count includes the calling thread, which works too; with count 1 every job runs here and no
    // thread is started.
    for (int t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return outcomes;
}

int runPexorIco(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, Terminals terminals) {
    // Exit codes: 2 for arguments that don't parse, 0 for help, version or full success, 1 for
    // anything refused or not written.
    const Result<Options> parsed = parseArguments(args, terminals.out);
    if (!parsed.ok()) {
        err << "pexor-ico: " << parsed.fault().message << "\nTry 'pexor-ico --help'.\n";
        return 2;
    }
    const Options& options = parsed.value();
    if (options.action == Options::Action::Help) {
        out << helpText();
        return 0;
    }
    if (options.action == Options::Action::Version) {
        out << versionText();
        return 0;
    }

    // A trailing slash asks for a folder; an error is accepted if the folder exists anyway.
    if (!options.output.empty() && options.output.back() == '/') {
        std::error_code ec;
        fs::create_directories(options.output, ec);
        if (ec && !fs::is_directory(options.output)) {
            err << "pexor-ico: cannot make the folder " << printedName(options.output) << ": "
                << ec.message() << "\n";
            return 1;
        }
    }
    const Plan plan = planOutputs(options);
    const bool oneFile =
        output::outputFormatRow(options.format).oneFile && !options.severalFormats();
    const std::size_t total = options.pictures.size();
    const bool batch = total > 1;

    // Refusals as they happen, the ones of the plan first; on a terminal a
    // larger batch keeps a count on one line below them.
    for (const Refusal& r : plan.refusals)
        err << "pexor-ico: " << printedName(r.picture) << ": " << r.reason << "\n";
    // The count line appears only when standard error is a terminal and there are more than 4
    // pictures.
    const bool showProgress = terminals.err && total > 4;
    bool progressShown = false;
    auto eraseProgress = [&] {
        // "\r\033[K" returns to the start of the line and clears it, so the next message does not
        // run into the count.
        if (progressShown) err << "\r\033[K";
        progressShown = false;
    };
    std::size_t refused = plan.refusals.size();
    std::size_t notWritten = 0;
    // runJobs calls this under its lock, so the counters and writes to err here never run at the
    // same time.
    auto done = [&](std::size_t finished, const Job& job, const Outcome& o) {
        if (!o.written || !o.warning.empty()) eraseProgress();
        if (!o.written) {
            err << "pexor-ico: " << printedName(job.picture) << ": " << o.reason << "\n";
            ++(o.refused ? refused : notWritten);
        } else if (!o.warning.empty()) {
            err << "pexor-ico: " << printedName(job.picture) << ": warning: " << o.warning << "\n";
        }
        if (showProgress) {
            // The count includes the plan's refusals: with 10 pictures, 2 refused in the plan and
            // 3 finished, it prints "5 of 10".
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
            list << printedName(plan.jobs[i].icon) << ": ";
            if (!oneFile) list << counted(o.files, "file", "files") << ", ";
            list << counted(o.sizes, "size", "sizes") << ", " << o.bytes << " bytes, from "
                 << printedName(plan.jobs[i].picture) << "\n";
        }
    }
    // Each picture's printed text comes out in job order, after every job has finished.
    for (const Outcome& o : outcomes) out << o.printed;
    if (batch) {
        // An icon file per picture, or a picture's set of files.
        const char* one = oneFile ? "icon" : "picture";
        const char* many = oneFile ? "icons" : "pictures";
        // With 10 icons planned, 2 refused and 1 not written, this prints "7 icons written, 2
        // pictures refused, 1 icon not written".
        err << "pexor-ico: " << counted(total - refused - notWritten, one, many) << " written, "
            << counted(refused, "picture", "pictures") << " refused";
        if (notWritten > 0) err << ", " << counted(notWritten, one, many) << " not written";
        err << "\n";
    }
    return refused == 0 && notWritten == 0 ? 0 : 1;
}

}  // namespace pexor::cli
