#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/editor/edit_command.h"
#include "ui/editor/history_limit.h"

namespace pexor {
namespace {

// The oldest steps go until the rest fit; the newest stays however large.
TEST(HistoryLimit, DropsTheOldestStepsPastTheBound) {
    struct Case {
        std::vector<std::size_t> bytes;
        std::size_t bound;
        std::size_t dropped;
    };
    const Case cases[] = {
        {{10, 20, 30}, 60, 0},
        {{10, 20, 30}, 59, 1},
        {{10, 20, 30}, 49, 2},
        {{10, 20, 100}, 50, 2},
        {{5, 5, 5, 5}, 10, 2},
        {{}, 10, 0},
        {{1, std::size_t(-1)}, std::size_t(-1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oldestStepsOverBound(c.bytes, c.bound), c.dropped) << c.bound;
}

// A step that holds a given number of bytes and counts how often it is
// undone.
struct SizedStep : EditStep {
    SizedStep(std::size_t held, int* undone) : held(held), undone(undone) {}
    void apply(EditDirection direction) override {
        if (direction == EditDirection::Backward) ++*undone;
    }
    std::size_t bytes() const override { return held; }
    std::size_t held;
    int* undone;
};

// Bounding a history frees its oldest steps, which then do nothing, and
// raises the floor undo stops at; an undone step counts but stays.
TEST(HistoryLimit, BoundingAHistoryFreesItsOldestSteps) {
    QUndoStack history;
    int undone = 0;
    int floor = 0;
    for (int i = 0; i < 4; ++i)
        history.push(new EditCommand(std::make_unique<SizedStep>(10, &undone), "step"));
    boundHistory(history, 40, &floor);
    EXPECT_EQ(floor, 0);
    boundHistory(history, 25, &floor);
    EXPECT_EQ(floor, 2);
    EXPECT_EQ(static_cast<const EditCommand*>(history.command(0))->step(), nullptr);
    EXPECT_EQ(static_cast<const EditCommand*>(history.command(1))->step(), nullptr);
    EXPECT_NE(static_cast<const EditCommand*>(history.command(2))->step(), nullptr);
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(undone, 2);
    // The floor never passes the steps still done.
    history.redo();
    history.redo();
    history.redo();
    history.setIndex(3);
    boundHistory(history, 5, &floor);
    EXPECT_EQ(floor, 3);
}

}  // namespace
}  // namespace pexor
