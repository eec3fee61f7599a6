/*
 * Builds the editor's colour controls and keeps them in step with the shared ToolEnvironment.
 * Buttons and the checkbox write the environment, and showColours() redraws every swatch,
 * description and the checkbox from it; it is called after each change and after used(). The
 * recent list is kept here, newest first, at most kRecentColours entries, and decides which of the
 * eight fixed buttons show.
 */
#include "ui/editor/colour_panel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/accessible_text.h"

namespace pexor {
namespace {

// A 16x16 swatch; fromRgba keeps the alpha, so a translucent colour shows as translucent.
QIcon swatch(std::uint32_t argb) {
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromRgba(argb));
    return QIcon(pixmap);
}

}  // namespace

QString colourName(std::uint32_t argb) {
    const QColor colour = QColor::fromRgba(argb);
    // 0xffff0000 gives "#ff0000", and 0x80ff0000 gives "#80ff0000".
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

ColourPanel::ColourPanel(ToolEnvironment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
    first_ = namedButton(this, QStringLiteral("颜色…"));
    second_ = namedButton(this, QStringLiteral("背景色…"));
    auto* swap = namedButton(this, QStringLiteral("交换"));
    swap->setToolTip(QStringLiteral("交换两种颜色 (X)"));
    over_ = new QCheckBox(QStringLiteral("叠加"), this);
    over_->setObjectName(over_->text());
    // The tooltip says that checked lays a translucent colour over the pixel and unchecked
    // replaces the pixel.
    over_->setToolTip(QStringLiteral("勾选：半透明的颜色叠加在像素上；不勾选：替换像素"));
    over_->setAccessibleDescription(over_->toolTip());
    over_->setChecked(environment_.paintOver);
    // Toggling writes the environment directly; the tools read paintOver from there.
    connect(over_, &QCheckBox::toggled, this, [this](bool on) { environment_.paintOver = on; });
    connect(first_, &QPushButton::clicked, this, [this] { chooseColour(false); });
    connect(second_, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(swap, &QPushButton::clicked, this, [this] { swapColours(); });

    // The recent colours: small swatches in two rows of four, each named
    // after its place and telling its colour; hidden until used.
    auto* recentGrid = new QGridLayout;
    recentGrid->setSpacing(2);
    // All kRecentColours buttons exist from the start, in a 4-column grid: i = 5 goes to row 1,
    // column 1.
    for (std::size_t i = 0; i < kRecentColours; ++i) {
        // The text names it; only the swatch shows.
        auto* button = new QToolButton(this);
        button->setText(QStringLiteral("最近的颜色%1").arg(i + 1));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        nameAfterText(button);
        button->setObjectName(button->text());
        button->setFixedSize(24, 24);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, i] {
            // A hidden button still has an index; this guard keeps a click on a slot not yet
            // filled from reading past recent_.
            if (i >= recent_.size()) return;
            environment_.colour = recent_[i];
            showColours();
        });
        recentGrid->addWidget(button, int(i / 4), int(i % 4));
        recentButtons_.push_back(button);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(first_);
    column->addWidget(second_);
    column->addWidget(swap);
    column->addLayout(recentGrid);
    column->addWidget(over_);
    // Sets the first look: the recent list is empty, so every recent button stays hidden.
    showColours();
}

void ColourPanel::showColours() {
    first_->setIcon(swatch(environment_.colour));
    first_->setAccessibleDescription(colourName(environment_.colour));
    second_->setIcon(swatch(environment_.background));
    second_->setAccessibleDescription(colourName(environment_.background));
    over_->setChecked(environment_.paintOver);
    for (std::size_t i = 0; i < recentButtons_.size(); ++i) {
        QToolButton* button = recentButtons_[i];
        // Slots beyond the list are hidden and keep whatever icon they last had.
        button->setVisible(i < recent_.size());
        if (i >= recent_.size()) continue;
        button->setIcon(swatch(recent_[i]));
        button->setAccessibleDescription(colourName(recent_[i]));
        button->setToolTip(colourName(recent_[i]));
    }
}

void ColourPanel::chooseColour(bool second) {
    // A reference into the environment, so the dialog's choice lands straight in the colour being
    // edited.
    std::uint32_t& colour = second ? environment_.background : environment_.colour;
    const QColor chosen = QColorDialog::getColor(
        QColor::fromRgba(colour), window(),
        second ? QStringLiteral("背景色") : QStringLiteral("颜色"), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, and nothing changes.
    if (!chosen.isValid()) return;
    colour = chosen.rgba();
    showColours();
}

void ColourPanel::swapColours() {
    std::swap(environment_.colour, environment_.background);
    showColours();
}

void ColourPanel::used(std::uint32_t colour) {
    // Move to front without duplicates: [A, B, C] with B used becomes [B, A, C]. With eight
    // entries, a new colour goes first and the oldest drops off the end.
    auto found = std::find(recent_.begin(), recent_.end(), colour);
    if (found != recent_.end()) recent_.erase(found);
    recent_.insert(recent_.begin(), colour);
    if (recent_.size() > kRecentColours) recent_.resize(kRecentColours);
    showColours();
}

}  // namespace pexor
