/*
 * Applies skin data to the running Qt application through its one C entry. descriptionOf checks
 * the header and yields a view of the UTF-8 description inside the caller's buffer. parse turns
 * that text into a Skin: a style name, colours keyed by group and role, and a style sheet. The
 * entry then sets the style, lays the colours over a palette and sets the sheet.
 */
#include "skin/engine/skin_engine.h"

#include <QApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "skin/engine/skin_format.h"

namespace {

using namespace pexor::skinformat;

// Builds the value low byte first, whatever the host's byte order; bytes 01 00 00 00 read as 1.
std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

struct Colour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor colour;
};

// An empty style leaves the current style in place; an empty styleSheet still replaces the
// application's sheet.
struct Skin {
    QString style;
    std::vector<Colour> colours;
    QString styleSheet;
};

// The description of well-formed skin data, or nothing.
std::optional<std::string_view> descriptionOf(const std::uint8_t* data, std::int32_t length) {
    // A length under kHeaderSize can hold no header, so the reads below stay inside the buffer.
    if (data == nullptr || length < static_cast<std::int32_t>(kHeaderSize)) return std::nullopt;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (readLe32(data + 4) != kVersion) return std::nullopt;
    const std::uint32_t size = readLe32(data + 8);
    // The length is at least kHeaderSize here, so the subtraction cannot wrap. A length of 40
    // allows a stated size of at most 28; bytes after the description are ignored.
    if (size > static_cast<std::uint32_t>(length) - kHeaderSize) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(data + kHeaderSize), size);
}

std::optional<QPalette::ColorRole> roleNamed(const QString& name) {
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    const int value = roles.keyToValue(name.toLatin1().constData(), &ok);
    // The meta-enum also knows the count NColorRoles by name; the range test rejects it along with
    // unknown names.
    if (!ok || value < 0 || value >= QPalette::NColorRoles) return std::nullopt;
    return static_cast<QPalette::ColorRole>(value);
}

Skin parse(std::string_view description) {
    Skin skin;
    const QString text = QString::fromUtf8(description.data(), qsizetype(description.size()));
    // Only the first marker splits the text; any later one stays in the sheet as plain text.
    const qsizetype marker = text.indexOf(QLatin1String(kStyleSheetMarker));
    const QString settings = marker < 0 ? text : text.left(marker);
    // The sheet starts right after the marker's own characters, so it keeps the newline that ended
    // the marker line.
    if (marker >= 0) skin.styleSheet = text.mid(marker + qsizetype(std::strlen(kStyleSheetMarker)));
    for (const QString& rawLine : settings.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // style is taken before the colour test, so its value need not be a colour; a later style
        // line overrides an earlier one.
        if (key == QLatin1String("style")) {
            skin.style = value;
            continue;
        }
        const QColor colour = QColor::fromString(value);
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        // Keys without a dot, such as name, are dropped here.
        if (!colour.isValid() || dot < 0) continue;
        const std::optional<QPalette::ColorRole> role = roleNamed(key.mid(dot + 1));
        if (!role) continue;
        const QString group = key.left(dot);
        // Any group prefix other than palette and disabled is ignored.
        if (group == QLatin1String("palette")) {
            skin.colours.push_back({QPalette::Active, *role, colour});
            skin.colours.push_back({QPalette::Inactive, *role, colour});
        } else if (group == QLatin1String("disabled")) {
            skin.colours.push_back({QPalette::Disabled, *role, colour});
        }
    }
    return skin;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t SkinH_AttachRes(
    const std::uint8_t* data, std::int32_t length, const char* /*password*/,
    std::int32_t /*reserved1*/, std::int32_t /*reserved2*/, std::int32_t /*reserved3*/) {
    // NoData is reported before the header is checked, and NotASkin before any application is
    // sought, so bad data is reported even with no QApplication.
    if (data == nullptr || length <= 0) return static_cast<std::int32_t>(AttachResult::NoData);
    const std::optional<std::string_view> description = descriptionOf(data, length);
    if (!description) return static_cast<std::int32_t>(AttachResult::NotASkin);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) return static_cast<std::int32_t>(AttachResult::NoApplication);

    const Skin skin = parse(*description);
    // Style first: a new style brings its own palette, which the skin's
    // colours then change; roles the skin leaves out keep the style's.
    QPalette palette = QApplication::palette();
    if (!skin.style.isEmpty()) {
        // An unknown style name gives null; the current style and palette then stay, and the
        // colours go on top.
        if (QStyle* style = QStyleFactory::create(skin.style)) {
            QApplication::setStyle(style);
            palette = style->standardPalette();
        }
    }
    // Colours are set in description order, so a later entry for the same group and role wins.
    for (const Colour& c : skin.colours) palette.setColor(c.group, c.role, c.colour);
    QApplication::setPalette(palette);
    app->setStyleSheet(skin.styleSheet);
    return static_cast<std::int32_t>(AttachResult::Applied);
}
