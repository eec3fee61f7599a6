#pragma once

#include <QWidget>

#include <functional>

#include "icon/icon_model.h"

namespace pexor {

// Every size of the model at 1:1 on the three grounds an icon meets: a light
// one, a dark one and a checkerboard, a row each, and under them each size's
// side. The size being edited is framed; a click on a size chooses it. It
// reads the model at each paint, so a repaint shows the pixels as they are at
// that moment.
class MultiSizePreviews : public QWidget {
    Q_OBJECT
public:
    MultiSizePreviews(QWidget* parent, const IconModel& model);
    QSize sizeHint() const override;

    // The framed size.
    void setSelectedSide(int side);
    int selectedSide() const { return selected_; }
    // The column a size takes, all rows and its label; empty for a side the
    // model lacks.
    QRect columnOf(int side) const;
    // The side of the column at a point; 0 between columns.
    int sideAt(QPoint at) const;

    std::function<void(int side)> chosen;  // a click on a size

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int columnWidth(int side) const;
    int labelHeight() const;

    const IconModel& model_;
    int selected_ = 0;
};

}  // namespace pexor
