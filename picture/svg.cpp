#include "picture/svg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "picture/canvas.h"
#include "picture/signature.h"
#include "picture/svg_library.h"
#include "picture/svg_references.h"

namespace pexor {
namespace {

// How far into the file the sniff looks for the <svg> element: the
// declarations before it (a document type with entities) are short.
constexpr std::size_t kLongestProlog = 64 * 1024;

// Cairo's image surfaces are at most this wide and high.
constexpr std::int64_t kLargestCairoSide = 32767;

// What librsvg holds besides the canvas while drawing: a group with
// opacity, a mask or a filter draws onto a layer of the canvas's size.
// Two more canvases are reckoned.
constexpr std::uint64_t kCanvasesHeld = 3;

using Bytes = std::span<const std::uint8_t>;

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position just past a document type declaration starting at `at`,
// which may hold an internal subset in brackets; npos when it doesn't end.
std::size_t pastDoctype(std::string_view text, std::size_t at) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The most characters the document's entities may expand to, all their
// uses together: text that long is laid out by Pango for every size drawn.
constexpr std::uint64_t kMostEntityText = 1 << 20;

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Entities declared in the document type, checked before libxml2 expands
// them: an entity from another file (never read), a parameter entity, or
// one built of other entities (the "billion laughs") is refused, and so is
// a document whose entities expand to more than kMostEntityText characters.
Check entityFault(std::string_view text) {
    const std::size_t svgAt = text.find("<svg");
    const std::string_view prolog = text.substr(0, svgAt);
    std::uint64_t expanded = 0;
    for (std::size_t at = prolog.find("<!ENTITY"); at != std::string_view::npos;
         at = prolog.find("<!ENTITY", at + 8)) {
        std::size_t i = at + 8;
        while (i < prolog.size() && isSpace(prolog[i])) ++i;
        if (i < prolog.size() && prolog[i] == '%') {
            return Fault{FaultKind::Unsupported, "parameter entities are not read"};
        }
        const std::size_t nameEnd = prolog.find_first_of(" \t\r\n", i);
        if (nameEnd == std::string_view::npos) break;
        const std::string_view name = prolog.substr(i, nameEnd - i);
        i = nameEnd;
        while (i < prolog.size() && isSpace(prolog[i])) ++i;
        if (i >= prolog.size() || (prolog[i] != '"' && prolog[i] != '\'')) {
            return Fault{FaultKind::Unsupported, "entities from other files are not read"};
        }
        const std::size_t valueEnd = prolog.find(prolog[i], i + 1);
        if (valueEnd == std::string_view::npos) break;
        const std::string_view value = prolog.substr(i + 1, valueEnd - i - 1);
        if (value.find('&') != std::string_view::npos ||
            value.find('%') != std::string_view::npos) {
            return Fault{FaultKind::Unsupported, "entities built of entities are not read"};
        }
        // Appended piece by piece: GCC 12 at -O3 warns of an overlapping
        // copy (-Wrestrict) in "&" + std::string(name) + ";", wrongly.
        std::string reference(1, '&');
        reference.append(name).push_back(';');
        expanded += std::uint64_t(value.size()) * count(text, reference);
        if (expanded > kMostEntityText) {
            return Fault{FaultKind::TooLarge, "entities expand to more than " +
                                                  std::to_string(kMostEntityText >> 20) +
                                                  " MB of text"};
        }
    }
    return {};
}

// The most elements a document may draw through a filter. librsvg cannot
// be stopped while it draws, and each filtered element costs work in
// proportion to the canvas (3000 blurred shapes take 12 s for the sizes of
// an icon); 256 of them stay well within the 3 s every picture has.
constexpr std::size_t kMostFilterUses = 256;

// The most elements a document may hold: librsvg keeps a few kilobytes for
// each and walks them all for every size drawn (200000 rectangles took
// 13 s and 700 MB for the sizes of an icon). The largest clip art in
// Debian's openclipart-svg has 6368.
constexpr std::size_t kMostElements = 20000;

// The start tags in the document: a '<' followed by a letter.
std::size_t elements(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('<', at + 1)) {
        const char c = text[at + 1];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ++n;
    }
    return n;
}

// How many times the document sets a filter on an element, as an attribute
// (filter="url(#f)") or in a style (filter: url(#f)).
std::size_t filterUses(std::string_view text) {
    std::size_t uses = 0;
    for (std::size_t at = text.find("filter"); at != std::string_view::npos;
         at = text.find("filter", at + 6)) {
        std::size_t i = at + 6;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '=' && text[i] != ':')) continue;
        ++i;
        while (i < text.size() && (isSpace(text[i]) || text[i] == '"' || text[i] == '\'')) ++i;
        if (startsWith(text, i, "url(")) ++uses;
    }
    return uses;
}

struct GErrorText {
    const SvgFunctions& svg;
    GError* error = nullptr;
    explicit GErrorText(const SvgFunctions& functions) : svg(functions) {}
    GErrorText(const GErrorText&) = delete;
    GErrorText& operator=(const GErrorText&) = delete;
    ~GErrorText() {
        if (error != nullptr) svg.g_error_free(error);
    }
    // The message without the line break libxml2 ends it with.
    std::string text() const {
        std::string message = error != nullptr ? error->message : "no reason given";
        while (!message.empty() && isSpace(message.back())) message.pop_back();
        return message;
    }
};

struct Handle {
    const SvgFunctions& svg;
    RsvgHandle* handle = nullptr;
    explicit Handle(const SvgFunctions& functions) : svg(functions) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle != nullptr) svg.g_object_unref(handle);
    }
};

// The document loaded by librsvg, with no base file: every reference to
// another file or a URL then fails to load (drawn as missing).
Check loadDocument(Bytes bytes, Handle& out) {
    const SvgFunctions& svg = out.svg;
    GInputStream* stream =
        svg.g_memory_input_stream_new_from_data(bytes.data(), gssize(bytes.size()), nullptr);
    GErrorText error(svg);
    out.handle = svg.rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE,
                                                      nullptr, &error.error);
    svg.g_object_unref(stream);
    if (out.handle == nullptr) {
        return Fault{FaultKind::Corrupt, "document unreadable: " + error.text()};
    }
    svg.rsvg_handle_set_dpi(out.handle, 96.0);
    return {};
}

// The size the document states, in pixels: its width and height, or its
// viewBox's size where they are relative (percentages) or missing.
Check statedSize(const SvgFunctions& svg, RsvgHandle* handle, double& width, double& height) {
    if (!svg.rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        svg.rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                                 &viewBox);
        if (!hasViewBox) {
            return Fault{FaultKind::Unsupported, "drawing states no size in pixels"};
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        return Fault{FaultKind::Corrupt, "drawing has no area"};
    }
    // Compared as stated, before any rounding could overflow.
    if (width > double(kMaxPictureSide) || height > double(kMaxPictureSide)) {
        return pictureSizeFault(std::int64_t(std::min(width, 1e12)),
                                std::int64_t(std::min(height, 1e12)));
    }
    return {};
}

// Colours times alpha back to straight colours, rounded to the nearest.
void unpremultiply(std::vector<std::uint32_t>& pixels) {
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        if (a == 255) continue;
        if (a == 0) {
            p = 0;
            continue;
        }
        const auto straight = [a](std::uint32_t c) {
            return std::min<std::uint32_t>((c * 255 + a / 2) / a, 255);
        };
        p = a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 |
            straight(p & 0xFF);
    }
}

// The document drawn onto a canvas of width x height pixels, its stated
// width x height scaled by scaleX and scaleY.
PictureResult render(const SvgFunctions& svg, Bytes bytes, double statedWidth, double statedHeight,
                     int width, int height, double scaleX, double scaleY) {
    PEXOR_TRY(pictureSizeFault(width, height));
    if (width > kLargestCairoSide || height > kLargestCairoSide) {
        return Fault{FaultKind::TooLarge, "drawing too large: " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels, more than " +
                                              std::to_string(kLargestCairoSide) + " on a side"};
    }
    PEXOR_TRY(decodeMemoryFault(bytes.size(),
                                std::uint64_t(width) * std::uint64_t(height) * 4 * kCanvasesHeld));
    if (svg.cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4) {
        return Fault{FaultKind::Unsupported, "canvas rows of another layout"};
    }
    Handle document(svg);
    PEXOR_TRY(loadDocument(bytes, document));

    auto picture = makePicture(width, height, 0u);
    cairo_surface_t* surface = svg.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture->pixels.data()), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    cairo_t* cr = svg.cairo_create(surface);
    svg.cairo_scale(cr, scaleX, scaleY);
    const RsvgRectangle viewport{0, 0, statedWidth, statedHeight};
    GErrorText error(svg);
    const bool drawn =
        svg.rsvg_handle_render_document(document.handle, cr, &viewport, &error.error);
    const cairo_status_t status = svg.cairo_status(cr);
    svg.cairo_destroy(cr);
    svg.cairo_surface_flush(surface);
    svg.cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_NO_MEMORY) {
        return Fault{FaultKind::OutOfMemory, "not enough memory to draw the picture"};
    }
    if (!drawn || status != CAIRO_STATUS_SUCCESS) {
        return Fault{FaultKind::Corrupt, "drawing failed: " + error.text()};
    }
    unpremultiply(picture->pixels);
    picture->hasTransparency = std::any_of(picture->pixels.begin(), picture->pixels.end(),
                                           [](std::uint32_t p) { return p >> 24 != 0xFF; });
    return pictureDone(std::move(picture));
}

// The document's bytes, drawn afresh at each size asked for.
class SvgDrawing final : public VectorDrawing {
public:
    SvgDrawing(const SvgFunctions& svg, Bytes bytes, double width, double height)
        : svg_(svg), bytes_(bytes.begin(), bytes.end()), width_(width), height_(height) {}

    PictureResult draw(int width, int height) const override {
        return render(svg_, bytes_, width_, height_, width, height, width / width_,
                      height / height_);
    }

private:
    const SvgFunctions& svg_;
    std::vector<std::uint8_t> bytes_;
    double width_;
    double height_;
};

}  // namespace

bool sniffSvg(Bytes bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                                std::min(bytes.size(), kLongestProlog));
    std::size_t at = startsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < text.size() && isSpace(text[at])) ++at;
        std::size_t end = std::string_view::npos;
        if (startsWith(text, at, "<?")) {
            end = text.find("?>", at + 2);
            if (end != std::string_view::npos) end += 2;
        } else if (startsWith(text, at, "<!--")) {
            end = text.find("-->", at + 4);
            if (end != std::string_view::npos) end += 3;
        } else if (startsWith(text, at, "<!DOCTYPE")) {
            end = pastDoctype(text, at);
        } else {
            if (!startsWith(text, at, "<svg") || at + 4 >= text.size()) return false;
            const char next = text[at + 4];
            return isSpace(next) || next == '>' || next == '/';
        }
        if (end == std::string_view::npos) return false;
        at = end;
    }
}

PictureResult decodeSvg(Bytes bytes, DecodeHint hint) {
    if (!sniffSvg(bytes)) return Fault{FaultKind::NotAPicture, "no <svg> element"};
    const SvgLibrary& library = svgLibrary();
    PEXOR_TRY(library.fault);
    const SvgFunctions& svg = library.functions;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    PEXOR_TRY(entityFault(text));
    if (elements(text) > kMostElements) {
        return Fault{FaultKind::TooLarge,
                     "drawing holds more than " + std::to_string(kMostElements) + " elements"};
    }
    // Elements named by <use> are drawn again for each use, so a few
    // groups of ten uses of the group before draw billions: the same cap
    // holds for what drawing walks in all.
    if (drawnElements(svg.xml, bytes, kMostElements) > kMostElements) {
        return Fault{FaultKind::TooLarge, "drawing's <use> elements draw more than " +
                                              std::to_string(kMostElements) + " elements"};
    }
    if (filterUses(text) > kMostFilterUses) {
        return Fault{FaultKind::TooLarge, "drawing sets filters on more than " +
                                              std::to_string(kMostFilterUses) + " elements"};
    }
    Handle document(svg);
    PEXOR_TRY(loadDocument(bytes, document));
    double statedWidth = 0, statedHeight = 0;
    PEXOR_TRY(statedSize(svg, document.handle, statedWidth, statedHeight));
    const int fullWidth = std::max(1, int(std::lround(statedWidth)));
    const int fullHeight = std::max(1, int(std::lround(statedHeight)));
    PEXOR_TRY(pictureSizeFault(fullWidth, fullHeight));

    // The largest size inside the hint's bound, aspect kept: the longer
    // side (relative to the bound) fills it, the other is rounded up so that
    // the last row or column holds what is left of the drawing.
    int width = fullWidth, height = fullHeight;
    int spanNumerator = 1, spanDenominator = 1;
    if (hint.maxWidth > 0 && hint.maxHeight > 0 &&
        (fullWidth > hint.maxWidth || fullHeight > hint.maxHeight)) {
        const bool byWidth =
            std::int64_t(fullWidth) * hint.maxHeight >= std::int64_t(fullHeight) * hint.maxWidth;
        const int stated = byWidth ? fullWidth : fullHeight;
        const int drawn = byWidth ? hint.maxWidth : hint.maxHeight;
        const int common = std::gcd(stated, drawn);
        spanNumerator = stated / common;
        spanDenominator = drawn / common;
        const auto shrink = [&](int side) {
            return int(
                std::max<std::int64_t>(1, (std::int64_t(side) * drawn + stated - 1) / stated));
        };
        width = byWidth ? drawn : shrink(fullWidth);
        height = byWidth ? shrink(fullHeight) : drawn;
    }
    const double shrink = double(spanDenominator) / spanNumerator;
    PictureResult result =
        render(svg, bytes, statedWidth, statedHeight, width, height,
               shrink * fullWidth / statedWidth, shrink * fullHeight / statedHeight);
    if (!result.ok()) return result;
    auto picture = std::const_pointer_cast<Picture>(result.take());
    if (width != fullWidth || height != fullHeight) {
        picture->fullWidth = fullWidth;
        picture->fullHeight = fullHeight;
        picture->spanNumerator = spanNumerator;
        picture->spanDenominator = spanDenominator;
    }
    picture->drawing = std::make_shared<SvgDrawing>(svg, bytes, statedWidth, statedHeight);
    return pictureDone(std::move(picture));
}

}  // namespace pexor
