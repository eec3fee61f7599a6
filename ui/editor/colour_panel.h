#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "ui/editor/tools/tool.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace pexor {

// A colour as the colour buttons tell it: "#rrggbb", "#aarrggbb" when
// not opaque.
QString colourName(std::uint32_t argb);

// The multi-size editor's colours: the first colour (颜色…, the left
// button's) and the second (背景色…, the right button's), each a swatch
// that tells its colour as its description and opens a colour dialog; 交换
// (X) swaps them; the last colours painted with, newest first, a click
// making one the first colour; and 叠加 (checked: a colour with alpha is
// painted over the pixel; unchecked: it replaces it). It reads and sets the
// tools' environment.
class ColourPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t kRecentColours = 8;

    ColourPanel(ToolEnvironment& environment, QWidget* parent);

    // Shows the environment's colours as they are (the picker changes them).
    void showColours();
    void chooseColour(bool second);
    void swapColours();
    // A colour a stroke painted with, first in the recent row.
    void used(std::uint32_t colour);
    const std::vector<std::uint32_t>& recent() const { return recent_; }
    QToolButton* recentButton(std::size_t i) const { return recentButtons_[i]; }
    QCheckBox* paintOverBox() const { return over_; }

private:
    ToolEnvironment& environment_;
    QPushButton* first_;
    QPushButton* second_;
    QCheckBox* over_;
    std::vector<QToolButton*> recentButtons_;
    std::vector<std::uint32_t> recent_;
};

}  // namespace pexor
