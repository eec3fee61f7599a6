#include "picture/jpeg.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/checked.h"
#include "picture/canvas.h"
#include "picture/cmyk.h"
#include "picture/colour_description.h"
#include "picture/exif.h"
#include "picture/signature.h"

namespace pexor {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return. Ours jumps back to the setjmp in whichever step is running. Those
// steps hold only plain data, so the jump skips no destructor; each returns
// false and the caller turns the stored message into an error value.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set by our own refusals; libjpeg's errors are classed by their code.
    bool ownFault;
    FaultKind ownKind;
    // What libjpeg's warnings said of the data: the bytes ended before the
    // end-of-image marker; a scan met a marker (the one libjpeg puts at the
    // end of the bytes, or another) while it still needed bits; the data
    // was broken otherwise. libjpeg filled in what was missing.
    bool sawEnd;
    bool sawMarkerEarly;
    bool sawCorrupt;
    // Scans whose data is skipped on purpose meet a marker early, as a
    // broken file's do; that is no damage.
    bool skippingScans;
};

[[noreturn]] void stopWith(j_common_ptr info, FaultKind kind, const char* message) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    errors->ownFault = true;
    errors->ownKind = kind;
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void onFatalError(j_common_ptr info) {
    // Past the memory bound libjpeg would page its buffers out to a backing
    // store, which Debian's build doesn't have.
    if (info->err->msg_code == JERR_NO_BACKING_STORE) {
        stopWith(info, FaultKind::TooLarge, "needs more memory than a picture may take");
    }
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a file cut short, a bad restart marker) are not errors: libjpeg
// pads the missing data and carries on, and the picture shows what decoded.
// Those that say data is missing or broken are noted for the picture's
// damage; the others (an unknown JFIF version, bytes before a marker) and
// trace messages change no pixel.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    switch (info->err->msg_code) {
        case JWRN_JPEG_EOF:
            errors->sawEnd = true;
            break;
        case JWRN_HIT_MARKER:
            if (!errors->skippingScans) errors->sawMarkerEarly = true;
            break;
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_BOGUS_PROGRESSION:
            errors->sawCorrupt = true;
            break;
        default:
            break;
    }
}

// A progressive file may repeat scans without end, and every scan is a pass
// over all the blocks of its components. What bounds the decode is the work
// those passes do, not how many there are: a script that splits the spectrum
// into a hundred thin bands costs what ten wide ones do. Each scan counts, for
// every block of its components, the coefficients of its band (Se - Ss + 1,
// 1 for a DC scan, 64 for a sequential one) plus kBlockWork for the block itself, which a scan pays
// whatever its band holds: a DC scan of a file with the least data costs some
// 12 ns a block, a refinement of the whole AC band some 50 (it looks at every
// coefficient of its band), some 0.5 ns a unit either way. The bound is
// 2^31: the costliest script of least data measured (refinements over a
// 65500 x 1526 grey picture read at 2/8) stops after 1.2 s of CPU;
// libjpeg's own script over a 24-megapixel colour picture at 4:2:0 counts
// 192 million, 768 million arithmetic-coded, and one sequential scan over a
// 100-megapixel colour picture at 4:4:4 counts 1.8 billion arithmetic-coded.
// A scan skipped on the 1/8 path decodes no coefficient, and counts
// kBlockWork a block.
constexpr std::uint64_t kMostScanWork = std::uint64_t(1) << 31;
constexpr std::uint64_t kBlockWork = 32;
// An arithmetic-coded scan costs more than a Huffman-coded one of the same
// band: its decoder works bit by bit through a probability model, where
// Huffman codes take whole runs of zeros at once. Measured with djpeg
// (libjpeg-turbo 2.1, user CPU, the same picture written by cjpeg -quality 90
// -progressive with and without -arithmetic): a smooth 6000 x 4000 picture
// 0.27 s against 0.22 (1.2 times), one with photo-like noise 1.10 s against
// 0.42 (2.6 times), a 3000 x 2000 one of pure noise 0.68 s against 0.20 (3.4
// times). The weight is the worst of those, rounded up.
constexpr std::uint64_t kArithmeticWeight = 4;

// kMostDecodeBytes (canvas.h) bounds libjpeg's whole-image coefficient
// buffers too, for a progressive file or one stored a component at a time
// (2 bytes a coefficient, 583 MB for a 100-megapixel colour picture at
// 4:4:4). Past it the decode is refused.

struct ScanCount {
    jpeg_progress_mgr base;  // first, so libjpeg's pointer is ours
    int scan;
    std::uint64_t work;
};

// The 1/8 scale takes one pixel from each 8 x 8 block, its DC coefficient;
// the 2/8 scale four, which the lowest frequencies all but fix: a picture
// decoded at 2/8 is shrunk further by at least 2 before it is drawn (it has
// kSourcePixelsPerTarget pixels for each drawn one), and what the higher
// frequencies add to a quarter of a block is gone after that. For a picture
// decoded at those scales, libjpeg's whole-image coefficient buffers (64
// coefficients a block) are replaced by DcArray: the kept coefficients of
// each block (the first in zigzag order: the DC alone at 1/8, the DC and the
// five lowest ACs at 2/8), and a strip of whole blocks for the rows libjpeg
// is working on. A strip is filled from the kept coefficients when libjpeg
// asks for its rows, and they are stored back when it asks for the next.
// Whatever else a scan writes into a strip is dropped; the strip's other
// coefficients are cleared for the output pass, the one pass that reads it.
// The scans that would only write dropped coefficients are skipped (see
// skipsScan).
struct DcArray {
    JDIMENSION blocksPerRow;
    JDIMENSION rows;
    JDIMENSION mostRows;  // the most rows libjpeg asks for at once
    JCOEF* dc;            // rows x blocksPerRow x the kept coefficients
    JBLOCKROW strip;      // mostRows x blocksPerRow blocks
    JBLOCKARRAY stripRows;
    JDIMENSION stripFirst;
    JDIMENSION stripCount;
    bool stripWritten;
};

struct DcArrays {
    DcArray arrays[MAX_COMPONENTS];
    int count;
    int kept;  // coefficients kept a block, the first in zigzag order
    void (*realizeOthers)(j_common_ptr);
};

// Plain data only; it lives across the steps below.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager errors;
    ScanCount scans;
    DcArrays dcArrays;
    bool created;
    bool cmyk;
    // The C, M, Y, K bytes stay in the pixels for the file's profile.
    bool cmykKept;
    bool dcOnly;
};

// Whether the scan that has just started writes no coefficient the
// decode keeps, and is skipped: an AC scan of a progressive file whose band
// starts past the kept ones, and one that refines the bits of a band that
// reaches past them. A refinement codes its corrections against every
// coefficient of its band, dropped ones too, so it can't be read in part;
// without it the kept ACs lack their lowest bits, a difference of one or two
// quantisation steps that the further shrinking averages away.
bool skipsScan(const Session& s) {
    const jpeg_decompress_struct& info = s.info;
    if (!s.dcOnly || !info.progressive_mode || info.Ss == 0) return false;
    const int lastKept = s.dcArrays.kept - 1;
    return info.Ss > lastKept || (info.Ah > 0 && info.Se > lastKept);
}

// libjpeg calls this as it works; we look only for the start of a scan,
// and add the work it will do.
void onProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* count = reinterpret_cast<ScanCount*>(info->progress);
    if (info->input_scan_number == count->scan) return;
    count->scan = info->input_scan_number;
    const bool skipped = skipsScan(*static_cast<const Session*>(info->client_data));
    // A sequential scan codes the whole spectrum; libjpeg reads Ss and Se
    // as 0 and 63 there.
    const int band = info->progressive_mode ? info->Se - info->Ss + 1 : DCTSIZE2;
    std::uint64_t perBlock = skipped ? kBlockWork : kBlockWork + std::uint64_t(std::max(band, 1));
    if (info->arith_code && !skipped) perBlock *= kArithmeticWeight;
    for (int i = 0; i < info->comps_in_scan; ++i) {
        const jpeg_component_info* c = info->cur_comp_info[i];
        count->work += std::uint64_t(c->width_in_blocks) * c->height_in_blocks * perBlock;
    }
    if (count->work > kMostScanWork)
        stopWith(common, FaultKind::Corrupt, "scans too much work for the picture size");
}

DcArrays& dcArraysOf(j_common_ptr info) {
    return static_cast<Session*>(info->client_data)->dcArrays;
}

// Where the first coefficients in zigzag order lie in a block, which
// libjpeg stores in natural (row by row) order.
constexpr int kNaturalOrder[] = {0, 1, 8, 16, 9, 2};
constexpr int kMostKept = int(std::size(kNaturalOrder));

jvirt_barray_ptr requestDcArray(j_common_ptr info, int, boolean, JDIMENSION blocksPerRow,
                                JDIMENSION rows, JDIMENSION mostRows) {
    DcArrays& all = dcArraysOf(info);
    if (all.count == MAX_COMPONENTS) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    DcArray& a = all.arrays[all.count++];
    a = DcArray{};
    a.blocksPerRow = blocksPerRow;
    a.rows = rows;
    a.mostRows = mostRows;
    return reinterpret_cast<jvirt_barray_ptr>(&a);
}

void* allocateImage(j_common_ptr info, std::uint64_t count, std::uint64_t each) {
    const auto bytes = checkedMul(count, each);
    if (!bytes || *bytes > kMostDecodeBytes) ERREXIT(info, JERR_NO_BACKING_STORE);
    return info->mem->alloc_large(info, JPOOL_IMAGE, std::max<std::size_t>(*bytes, 1));
}

void realizeDcArrays(j_common_ptr info) {
    DcArrays& all = dcArraysOf(info);
    all.realizeOthers(info);
    for (int i = 0; i < all.count; ++i) {
        DcArray& a = all.arrays[i];
        const std::uint64_t kept = std::uint64_t(a.rows) * a.blocksPerRow * std::uint64_t(all.kept);
        a.dc = static_cast<JCOEF*>(allocateImage(info, kept, sizeof(JCOEF)));
        std::memset(a.dc, 0, kept * sizeof(JCOEF));
        a.strip = static_cast<JBLOCKROW>(
            allocateImage(info, std::uint64_t(a.mostRows) * a.blocksPerRow, sizeof(JBLOCK)));
        a.stripRows = static_cast<JBLOCKARRAY>(
            info->mem->alloc_small(info, JPOOL_IMAGE, a.mostRows * sizeof(JBLOCKROW)));
    }
}

JBLOCKARRAY accessDcArray(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION first,
                          JDIMENSION count, boolean writable) {
    DcArray& a = *reinterpret_cast<DcArray*>(array);
    if (count > a.mostRows || first > a.rows || count > a.rows - first) {
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    }
    const int kept = dcArraysOf(info).kept;
    const std::size_t keptRow = std::size_t(a.blocksPerRow) * std::size_t(kept);
    if (a.stripWritten) {
        for (JDIMENSION r = 0; r < a.stripCount; ++r) {
            JCOEF* dc = a.dc + std::size_t(a.stripFirst + r) * keptRow;
            const JBLOCKROW row = a.strip + std::size_t(r) * a.blocksPerRow;
            for (JDIMENSION b = 0; b < a.blocksPerRow; ++b, dc += kept) {
                for (int k = 0; k < kept; ++k) dc[k] = row[b][kNaturalOrder[k]];
            }
        }
    }
    for (JDIMENSION r = 0; r < count; ++r) {
        const JCOEF* dc = a.dc + std::size_t(first + r) * keptRow;
        const JBLOCKROW row = a.strip + std::size_t(r) * a.blocksPerRow;
        if (!writable) std::memset(row, 0, a.blocksPerRow * sizeof(JBLOCK));
        for (JDIMENSION b = 0; b < a.blocksPerRow; ++b, dc += kept) {
            for (int k = 0; k < kept; ++k) row[b][kNaturalOrder[k]] = dc[k];
        }
        a.stripRows[r] = row;
    }
    a.stripFirst = first;
    a.stripCount = count;
    a.stripWritten = writable;
    return a.stripRows;
}

// Where the entropy-coded data from `at` ends: at the first marker other
// than a restart (at its first 0xFF, as fill bytes 0xFF may come before a
// marker), or at the end of the bytes. Adds the bytes of data on the way,
// a stuffed 0xFF 0x00 counting as the one byte it stands for.
std::size_t scanDataEnd(std::span<const std::uint8_t> bytes, std::size_t at,
                        std::uint64_t& dataBytes, std::uint64_t enough) {
    const std::size_t size = bytes.size();
    while (at < size && dataBytes < enough) {
        const auto* next =
            static_cast<const std::uint8_t*>(std::memchr(bytes.data() + at, 0xFF, size - at));
        const std::size_t mark = next ? std::size_t(next - bytes.data()) : size;
        dataBytes += mark - at;
        std::size_t code = mark + 1;
        while (code < size && bytes[code] == 0xFF) ++code;
        if (code >= size) return mark;
        if (bytes[code] == 0x00) {
            ++dataBytes;
        } else if (bytes[code] < 0xD0 || bytes[code] > 0xD7) {
            return mark;
        }
        at = code + 1;
    }
    return size;
}

// Bytes of entropy-coded data in the file: what its scans hold, without the
// markers, tables, comments and application data around them. Like libjpeg,
// it skips bytes that are not a marker where one is due. The count stops
// once it has reached `enough`, so a large file is not read twice whole to
// learn what its first scans already show.
std::uint64_t entropyCodedBytes(std::span<const std::uint8_t> bytes, std::uint64_t enough) {
    const std::size_t size = bytes.size();
    std::uint64_t count = 0;
    std::size_t at = 2;  // past SOI
    while (at < size && count < enough) {
        if (bytes[at] != 0xFF) {  // not a marker: skipped to the next 0xFF
            const auto* next =
                static_cast<const std::uint8_t*>(std::memchr(bytes.data() + at, 0xFF, size - at));
            at = next ? std::size_t(next - bytes.data()) : size;
            continue;
        }
        while (at < size && bytes[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) break;
        const std::uint8_t code = bytes[at++];
        if (code == 0xD9) break;                                                       // EOI
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8)) continue;  // no length
        if (size - at < 2) break;
        at += std::size_t(bytes[at]) << 8 | bytes[at + 1];
        if (code != 0xDA) continue;
        at = scanDataEnd(bytes, at, count, enough);
    }
    return count;
}

// A Huffman-coded scan spends at least one bit on the DC of every block, and
// a valid file codes each component's DC, so its scans hold at least one
// bit per block of every component; other bits (a progressive file's AC
// scans can code 32767 empty blocks in two bytes) may add nothing. An
// arithmetic-coded file can be smaller than any such bound, and is exempt.
bool scansCouldFill(const jpeg_decompress_struct& info, std::span<const std::uint8_t> bytes) {
    if (info.arith_code) return true;
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        blocks +=
            std::uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    }
    return entropyCodedBytes(bytes, blocks / 8) >= blocks / 8;
}

// The hint asks for a picture no larger than maxWidth x maxHeight. libjpeg
// can decode straight to M/8 of the size, far faster than decoding it whole
// and shrinking; we pick the smallest M that still leaves at least
// kSourcePixelsPerTarget source pixels per target pixel in each bounded
// direction, so the later smoothing scale-down has enough to work with.

bool fitsHint(const jpeg_decompress_struct& info, DecodeHint hint) {
    const auto enough = [](JDIMENSION got, int bound) {
        return bound <= 0 || std::uint64_t(got) >= std::uint64_t(bound) * kSourcePixelsPerTarget;
    };
    // Drawn whole inside the bound with its aspect kept, the side that fills
    // the bound is the one that must have enough.
    if (hint.keepAspect) {
        return enough(info.output_width, hint.maxWidth) ||
               enough(info.output_height, hint.maxHeight);
    }
    return enough(info.output_width, hint.maxWidth) && enough(info.output_height, hint.maxHeight);
}

bool readHeader(Session& s, const std::uint8_t* data, unsigned long size, DecodeHint hint) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.info.client_data = &s;
    s.scans.base.progress_monitor = onProgress;
    s.info.progress = &s.scans.base;
    jpeg_mem_src(&s.info, data, size);
    jpeg_read_header(&s.info, TRUE);

    // CMYK and YCCK (which libjpeg turns into CMYK) are converted by hand;
    // everything else comes out as B, G, R, 255 bytes, which are the 32-bit
    // little-endian 0xAARRGGBB our pictures hold.
    s.cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    s.info.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGRA;

    s.info.scale_denom = 8;
    s.info.scale_num = 8;
    if (hint.maxWidth > 0 || hint.maxHeight > 0) {
        for (unsigned num = 1; num <= 8; ++num) {
            s.info.scale_num = num;
            jpeg_calc_output_dimensions(&s.info);
            if (fitsHint(s.info, hint)) break;
        }
    }
    jpeg_calc_output_dimensions(&s.info);
    return true;
}

// A file of several scans decoded at 1/8 or 2/8 goes through libjpeg's
// buffered mode with DC arrays in place of its coefficient buffers.
void chooseDcOnly(Session& s) {
    s.dcOnly = s.info.scale_num <= 2 && jpeg_has_multiple_scans(&s.info);
    if (!s.dcOnly) return;
    s.dcArrays.kept = s.info.scale_num == 1 ? 1 : kMostKept;
    s.errors.skippingScans = true;
    s.info.buffered_image = TRUE;
    s.info.do_block_smoothing = FALSE;  // it guesses AC coefficients, unused here
    s.dcArrays.realizeOthers = s.info.mem->realize_virt_arrays;
    s.info.mem->request_virt_barray = requestDcArray;
    s.info.mem->realize_virt_arrays = realizeDcArrays;
    s.info.mem->access_virt_barray = accessDcArray;
}

// For a file of several scans decoded in full this reads the whole file,
// where most broken data shows, before the picture is allocated.
bool startDecompress(Session& s) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_start_decompress(&s.info);
    return true;
}

// Whether every component's DC has all its bits, once a scan has been
// read. A progressive file can send them in parts; one stored a component
// at a time has them all once every component has had its scan (a later
// scan of the same component is no valid file's, and only costs time).
bool dcComplete(const jpeg_decompress_struct& info, unsigned& componentsScanned) {
    if (!info.progressive_mode) {
        for (int i = 0; i < info.comps_in_scan; ++i) {
            componentsScanned |= 1u << info.cur_comp_info[i]->component_index;
        }
        return componentsScanned == (1u << info.num_components) - 1;
    }
    for (int c = 0; c < info.num_components; ++c) {
        if (info.coef_bits[c][0] != 0) return false;
    }
    return true;
}

// Moves libjpeg past the data of the scan it has just started, to the
// marker that ends it. Its entropy decoder then meets that marker at once,
// as in a file cut short, and decodes nothing more of the scan.
void skipScanData(jpeg_decompress_struct& info) {
    jpeg_source_mgr& source = *info.src;
    std::uint64_t ignored = 0;
    const std::size_t end =
        scanDataEnd({source.next_input_byte, source.bytes_in_buffer}, 0, ignored, UINT64_MAX);
    source.next_input_byte += end;
    source.bytes_in_buffer -= end;
}

// Consumes scans until every kept coefficient is complete (for the DC
// alone, once every component's DC is; with ACs, at the end of the file),
// skipping the scans that write none of them on the way, then starts the
// output from what was read.
bool readDcScans(Session& s) {
    if (setjmp(s.errors.jump)) return false;
    bool atScanStart = true;  // jpeg_start_decompress stops before the first scan's data
    unsigned componentsScanned = 0;
    const bool dcAlone = s.dcArrays.kept == 1;
    for (;;) {
        onProgress(reinterpret_cast<j_common_ptr>(&s.info));
        if (atScanStart && skipsScan(s)) skipScanData(s.info);
        const int step = jpeg_consume_input(&s.info);
        atScanStart = step == JPEG_REACHED_SOS;
        if (step == JPEG_REACHED_EOI || step == JPEG_SUSPENDED) break;
        if (step == JPEG_SCAN_COMPLETED && dcAlone && dcComplete(s.info, componentsScanned)) break;
    }
    jpeg_start_output(&s.info, s.info.input_scan_number);
    return true;
}

// Decodes every row into `pixels` (output_width x output_height). A file
// cut short decodes to its end, then libjpeg fills in grey. There is no
// jpeg_finish_decompress: nothing after the last row matters, and
// jpeg_destroy_decompress frees the rest.
bool readPixels(Session& s, std::uint32_t* pixels, JSAMPLE* cmykRow) {
    if (setjmp(s.errors.jump)) return false;
    const bool inverted = s.info.saw_Adobe_marker;
    while (s.info.output_scanline < s.info.output_height) {
        std::uint32_t* out = pixels + std::size_t(s.info.output_scanline) * s.info.output_width;
        // CMYK kept for a profile goes into the pixels as it comes.
        JSAMPROW row = s.cmyk && !s.cmykKept ? cmykRow : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&s.info, &row, 1) != 1) break;
        if (s.cmyk && !s.cmykKept) cmykToArgb(cmykRow, out, s.info.output_width, inverted);
    }
    return true;
}

// Whether data the picture needed was missing from a file whose bytes
// ended before its end-of-image marker. A scan that still needed bits says
// so; where the bytes ended between markers instead, a file of one scan is
// whole (it lacks only the end-of-image marker), and a progressive one is
// whole when every coefficient has had all its bits. Where libjpeg gives no
// such sign (arithmetic coding, the 1/8 path, several sequential scans),
// data is taken to be missing.
bool dataMissing(Session& s) {
    if (!s.errors.sawEnd) return false;
    if (s.errors.sawMarkerEarly || s.dcOnly || s.info.arith_code) return true;
    if (!jpeg_has_multiple_scans(&s.info)) return false;
    if (!s.info.progressive_mode || s.info.coef_bits == nullptr) return true;
    for (int c = 0; c < s.info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (s.info.coef_bits[c][k] != 0) return true;
        }
    }
    return false;
}

// libjpeg's fatal errors by kind: what it was built without, what it can't
// allocate, and everything else as a broken file.
FaultKind libjpegFaultKind(int code) {
    switch (code) {
        case JERR_NOT_COMPILED:
        case JERR_BAD_PRECISION:
        case JERR_ARITH_NOTIMPL:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_NOTIMPL:
            return FaultKind::Unsupported;
        case JERR_OUT_OF_MEMORY:
            return FaultKind::OutOfMemory;
        case JERR_NO_IMAGE:
        case JERR_INPUT_EMPTY:
            return FaultKind::Truncated;
        case JERR_NO_SOI:
            return FaultKind::NotAPicture;
        default:
            return FaultKind::Corrupt;
    }
}

// The fault of a step that libjpeg, or one of our refusals, stopped: its
// kind, and `what` failed with the stored message.
Fault libjpegFault(const ErrorManager& errors, const char* what) {
    return {errors.ownFault ? errors.ownKind : libjpegFaultKind(errors.base.msg_code),
            std::string(what) + ": " + errors.message};
}

}  // namespace

bool sniffJpeg(std::span<const std::uint8_t> bytes) {
    return hasSignature(bytes, {0xFF, 0xD8});
}

PictureResult decodeJpeg(std::span<const std::uint8_t> bytes, DecodeHint hint) {
    Session s{};
    s.info.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = onFatalError;
    s.errors.base.emit_message = onMessage;
    struct Destroy {
        Session& s;
        ~Destroy() {
            if (s.created) jpeg_destroy_decompress(&s.info);
        }
    } destroy{s};
    if (!readHeader(s, bytes.data(), static_cast<unsigned long>(bytes.size()), hint)) {
        return libjpegFault(s.errors, "header unreadable");
    }
    // The full size is checked, not the scaled one: libjpeg's working memory
    // for a progressive file grows with the full size.
    PEXOR_TRY(pictureSizeFault(s.info.image_width, s.info.image_height));
    if (!scansCouldFill(s.info, bytes)) {
        return Fault{FaultKind::Truncated, "data far too short for the picture size"};
    }
    const std::uint64_t pictureBytes =
        std::uint64_t(s.info.output_width) * s.info.output_height * sizeof(std::uint32_t);
    const std::uint64_t held = bytes.size() + pictureBytes;
    // 0 would mean no bound; 1 refuses any whole-image buffer.
    s.info.mem->max_memory_to_use = held < kMostDecodeBytes ? long(kMostDecodeBytes - held) : 1;
    chooseDcOnly(s);

    if (!startDecompress(s)) return libjpegFault(s.errors, "data unreadable");
    if (s.dcOnly && !readDcScans(s)) return libjpegFault(s.errors, "data unreadable");
    auto picture = makePicture(int(s.info.output_width), int(s.info.output_height), kOpaqueBlack);
    picture->fullWidth = int(s.info.image_width);
    picture->fullHeight = int(s.info.image_height);
    // Each output pixel stands for 8 / scale_num pixels a side: libjpeg
    // turns every 8 × 8 block into scale_num × scale_num pixels.
    picture->spanNumerator = int(s.info.scale_denom);
    picture->spanDenominator = int(s.info.scale_num);
    picture->orientation = jpegExifOrientation(bytes);
    if (s.cmyk && hint.keepCmykForProfile) {
        std::shared_ptr<const ColourDescription> colour = findJpegColour(bytes);
        if (colour && colour->unusable.empty()) {
            auto kept = std::make_shared<ColourDescription>(*colour);
            kept->cmyk = true;
            kept->inverted = s.info.saw_Adobe_marker;
            picture->colour = std::move(kept);
            s.cmykKept = true;
        }
    }
    std::vector<JSAMPLE> cmykRow(s.cmyk ? std::size_t(s.info.output_width) * 4 : 0);
    // An error after some rows leaves them shown, like a file cut short.
    const bool allRead = readPixels(s, picture->pixels.data(), cmykRow.data());
    if (!allRead && s.info.output_scanline == 0) {
        return libjpegFault(s.errors, "data unreadable");
    }
    if (dataMissing(s)) {
        picture->damage = Fault{FaultKind::Truncated, "data cut short"};
    } else if (!allRead) {
        // In the rows of the stated size, as the rows read are of the scaled one.
        const std::uint64_t rows =
            std::uint64_t(s.info.output_scanline) * s.info.image_height / s.info.output_height;
        picture->damage = rowsDamage(libjpegFault(s.errors, "").kind, std::int64_t(rows),
                                     s.info.image_height, "data");
    } else if (s.errors.sawCorrupt || s.errors.sawMarkerEarly) {
        picture->damage = Fault{FaultKind::Corrupt, "data corrupt in places"};
    }
    return pictureDone(std::move(picture));
}

}  // namespace pexor
