#pragma once

#include <QWidget>

#include "icon/icon_model.h"

namespace pexor {

// Every size of the model at 1:1 on the three grounds an icon meets: a light
// one, a dark one and a checkerboard, a row each. It reads the model at each
// paint, so a repaint shows the pixels as they are at that moment.
class MultiSizePreviews : public QWidget {
    Q_OBJECT
public:
    MultiSizePreviews(QWidget* parent, const IconModel& model);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const IconModel& model_;
};

}  // namespace pexor
