/*
 * Reads the first bytes of an open file to sniff its format, then passes the decoder a ByteSource
 * over the same file, so it can read further parts at offsets of its choosing. FileSource holds
 * only a reference and forwards size and positioned reads, so the file must outlive the decode.
 */
#include "cli/streamed_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "picture/byte_source.h"
#include "picture/decode.h"

namespace pexor::cli {
namespace {

class FileSource : public ByteSource {
public:
    explicit FileSource(const ReadableFile& file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::optional<std::size_t> read(std::uint64_t offset, std::uint8_t* into,
                                    std::size_t n) override {
        return file_.readAt(offset, into, n);
    }

private:
    const ReadableFile& file_;
};

}  // namespace

std::optional<PictureResult> decodeStreamedFile(const ReadableFile& file, DecodeHint hint,
                                                PictureFormat* format) {
    *format = PictureFormat::None;
    if (!file.ok()) return std::nullopt;
    // A file shorter than kStreamedHeadBytes gets a head of its whole size.
    std::vector<std::uint8_t> head(std::min(file.size(), kStreamedHeadBytes));
    const std::optional<std::size_t> got = file.readAt(0, head.data(), head.size());
    if (!got) return std::nullopt;  // the whole read says why
    // A short read trims the head to the bytes actually read.
    head.resize(*got);
    *format = sniffPicture(head);
    FileSource source(file);
    return decodePictureStreamed(source, head, hint);
}

}  // namespace pexor::cli
