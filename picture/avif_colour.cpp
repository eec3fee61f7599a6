#include <vector>

#include "picture/colour_description.h"
#include "picture/reader.h"

namespace pexor {
namespace {

constexpr std::uint32_t fourCc(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

struct Box {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> body;
};

// The boxes one after another in `bytes`; a box that claims more than is
// left ends the list there.
std::vector<Box> boxesIn(std::span<const std::uint8_t> bytes) {
    std::vector<Box> boxes;
    ByteReader in(bytes);
    // A file has a handful of boxes at each level; a hostile one is held to this many.
    constexpr std::size_t kMostBoxes = 4096;
    while (in.remaining() >= 8 && boxes.size() < kMostBoxes) {
        const std::size_t start = in.position();
        std::uint64_t size = in.be32();
        const std::uint32_t type = in.be32();
        if (size == 1) size = std::uint64_t(in.be32()) << 32 | in.be32();
        if (size == 0) size = in.size() - start;
        const std::size_t header = in.position() - start;
        if (!in.ok() || size < header || size - header > in.remaining()) break;
        boxes.push_back({type, in.take(std::size_t(size - header))});
    }
    return boxes;
}

const Box* boxOf(const std::vector<Box>& boxes, std::uint32_t type) {
    for (const Box& box : boxes) {
        if (box.type == type) return &box;
    }
    return nullptr;
}

// The 1-based indexes into ipco of the properties ipma associates with
// `item`; empty when ipma doesn't name it.
std::vector<std::size_t> propertiesOf(std::span<const std::uint8_t> ipma, std::uint32_t item) {
    ByteReader in(ipma);
    const std::uint8_t version = in.u8();
    const std::uint32_t flags = std::uint32_t(in.u8()) << 16 | in.be16();
    const std::uint32_t entries = in.be32();
    for (std::uint32_t e = 0; e < entries && in.ok(); ++e) {
        const std::uint32_t id = version < 1 ? in.be16() : in.be32();
        const std::uint8_t count = in.u8();
        std::vector<std::size_t> indexes;
        for (int a = 0; a < count && in.ok(); ++a)
            indexes.push_back((flags & 1) != 0 ? in.be16() & 0x7FFFu : in.u8() & 0x7Fu);
        if (in.ok() && id == item) return indexes;
    }
    return {};
}

std::shared_ptr<const ColourDescription> colrColour(std::span<const std::uint8_t> colr) {
    ByteReader in(colr);
    const std::uint32_t kind = in.be32();
    if (kind == fourCc("prof") || kind == fourCc("rICC")) {
        const auto profile = colr.subspan(4);
        return profileColour({profile.begin(), profile.end()});
    }
    const int primaries = in.be16();
    const int transfer = in.be16();
    if (!in.ok()) return nullptr;
    return codedColour({primaries, transfer});
}

}  // namespace

// The colr properties of the primary item (meta's pitm, and iprp's ipco and
// ipma): an ICC profile ("prof" or "rICC") before code points ("nclx").
// Without pitm or ipma, the first colr of ipco stands.
std::shared_ptr<const ColourDescription> findAvifColour(std::span<const std::uint8_t> bytes) {
    const std::vector<Box> top = boxesIn(bytes);
    const Box* meta = boxOf(top, fourCc("meta"));
    if (meta == nullptr || meta->body.size() < 4) return nullptr;
    const std::vector<Box> inMeta = boxesIn(meta->body.subspan(4));  // past version and flags
    const Box* iprp = boxOf(inMeta, fourCc("iprp"));
    if (iprp == nullptr) return nullptr;
    const std::vector<Box> inIprp = boxesIn(iprp->body);
    const Box* ipco = boxOf(inIprp, fourCc("ipco"));
    if (ipco == nullptr) return nullptr;
    const std::vector<Box> properties = boxesIn(ipco->body);

    std::vector<const Box*> colrs;
    const Box* pitm = boxOf(inMeta, fourCc("pitm"));
    const Box* ipma = boxOf(inIprp, fourCc("ipma"));
    if (pitm != nullptr && ipma != nullptr && !pitm->body.empty()) {
        ByteReader in(pitm->body);
        const std::uint32_t item = in.u8() == 0 ? (in.skip(3), in.be16()) : (in.skip(3), in.be32());
        for (std::size_t index : propertiesOf(ipma->body, item)) {
            if (index >= 1 && index <= properties.size() &&
                properties[index - 1].type == fourCc("colr")) {
                colrs.push_back(&properties[index - 1]);
            }
        }
    } else {
        for (const Box& box : properties) {
            if (box.type == fourCc("colr")) colrs.push_back(&box);
        }
    }
    for (const Box* colr : colrs) {
        const std::uint32_t kind = ByteReader(colr->body).be32();
        if (kind == fourCc("prof") || kind == fourCc("rICC")) return colrColour(colr->body);
    }
    for (const Box* colr : colrs) {
        if (ByteReader(colr->body).be32() == fourCc("nclx")) return colrColour(colr->body);
    }
    return nullptr;
}

}  // namespace pexor
