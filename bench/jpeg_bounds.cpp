// JPEG decoding at the bounds: what hostile files cost, and a 24-megapixel
// progressive photo read from its DC scans against libjpeg decoding it
// whole at 1/8 (what `djpeg -scale 1/8` does), side by side.
//
//   build/bench/pexor_bench_jpeg [--benchmark_filter=...]
//
// Every file is decoded with the hint the previews give (84 x 84), as the
// program decodes a chosen picture. The peak memory of each hostile case is
// measured in a child process that decodes the file once and ends:
// `peak_MB` is its ru_maxrss, `over_idle_MB` what it is above a child that
// only forks and ends.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <string>
#include <vector>

#include "picture/jpeg.h"
#include "tests/picture/jpeg_files.h"

namespace {

using pexor::test::JpegScan;
using pexor::test::SyntheticJpeg;

constexpr pexor::DecodeHint kPreview{84, 84};

long peakKilobytes(const std::vector<std::uint8_t>* file) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (file) (void)pexor::decodeJpeg(*file, kPreview);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
}

std::vector<JpegScan> repeated(std::vector<JpegScan> head, const JpegScan& scan, int times,
                               const std::vector<JpegScan>& tail = {}) {
    head.insert(head.end(), std::size_t(times), scan);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct Hostile {
    const char* name;
    SyntheticJpeg file;
    bool cutScan = false;  // the last scan cut to 1 KB
};

const JpegScan kDc = {{0}, 0, 0, 0, 0};
const JpegScan kDcFirstBit = {{0}, 0, 0, 0, 1};
const JpegScan kDcLastBit = {{0}, 0, 0, 1, 0};
const JpegScan kAcFirst = {{0}, 1, 63, 0, 1};
const JpegScan kAcRefine = {{0}, 1, 63, 1, 0};

std::vector<Hostile> hostileFiles() {
    std::vector<JpegScan> perComponent;
    for (int c = 0; c < 3; ++c) perComponent.push_back({{c}, 0, 63, 0, 0});
    return {
        {"grey 10000x10000, 1000 refinements after the DC",
         {10000, 10000, 1, true, repeated({kDc, kAcFirst}, kAcRefine, 1000)}},
        {"grey 10000x10000, 1000 AC scans before the last DC bit",
         {10000, 10000, 1, true, repeated({kDcFirstBit}, kAcFirst, 1000, {kDcLastBit})}},
        {"grey 65500x1526 (read at 2/8), 1000 refinements",
         {65500, 1526, 1, true, repeated({kDc, kAcFirst}, kAcRefine, 1000)}},
        {"grey 65500x1526 (read at 2/8), 60 refinements",
         {65500, 1526, 1, true, repeated({kDc, kAcFirst}, kAcRefine, 60)}},
        {"CMYK 10000x10000, progressive",
         {10000, 10000, 4, true, pexor::test::defaultProgression(4)}},
        {"CMYK 65500x1526 (read at 2/8), progressive",
         {65500, 1526, 4, true, pexor::test::defaultProgression(4)}},
        {"YCbCr 10000x10000, a scan per component", {10000, 10000, 3, false, perComponent}},
        {"grey 10000x10000, 1 KB of scan in 100 KB of comments",
         {10000, 10000, 1, true, {kDc}, 100 * 1024},
         true},
    };
}

void BM_HostileJpeg(benchmark::State& state) {
    const Hostile hostile = hostileFiles()[std::size_t(state.range(0))];
    std::vector<std::uint8_t> file = pexor::test::synthesizeJpeg(hostile.file);
    if (hostile.cutScan) {
        file.resize(pexor::test::scanStarts(file).back() + 1024);
        file.insert(file.end(), {0xFF, 0xD9});
    }
    std::string outcome;
    for (auto _ : state) {
        const pexor::PictureResult result = pexor::decodeJpeg(file, kPreview);
        if (result.ok()) {
            outcome = "shown";
        } else {
            pexor::Fault fault = result.fault();
            fault.format = pexor::PictureFormat::Jpeg;  // as decodePicture names it
            outcome = pexor::faultText(fault);
        }
    }
    static const long idle = peakKilobytes(nullptr);
    const long peak = peakKilobytes(&file);
    state.counters["peak_MB"] = double(peak) / 1024;
    state.counters["over_idle_MB"] = double(peak - idle) / 1024;
    state.counters["file_KB"] = double(file.size()) / 1024;
    state.SetLabel(std::string(hostile.name) + ": " + outcome);
}
BENCHMARK(BM_HostileJpeg)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A 24-megapixel photo-like picture, progressive with libjpeg's script.
const std::vector<std::uint8_t>& progressivePhoto() {
    static const auto file = pexor::test::transcodeJpeg(
        pexor::test::encodePhotoJpeg(6000, 4000, 3, 2, 2), pexor::test::JpegLayout::Progressive);
    return file;
}

void BM_ProgressivePhotoFromDc(benchmark::State& state) {
    const auto& file = progressivePhoto();
    for (auto _ : state) {
        const pexor::PictureResult result = pexor::decodeJpeg(file, kPreview);
        if (!result.ok()) state.SkipWithError(result.fault().message.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ProgressivePhotoFromDc)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor the DC path is measured against: libjpeg reading every scan and
// writing the picture at 1/8, as djpeg -scale 1/8 does.
void BM_ProgressivePhotoWholeAtOneEighth(benchmark::State& state) {
    const auto& file = progressivePhoto();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> row(std::size_t(info.output_width) * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_ProgressivePhotoWholeAtOneEighth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
