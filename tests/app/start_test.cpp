/*
 * Drives the program's start routine inside death tests, whose child process is ended by the exit
 * button, by closing the window, by Escape on the extract button or by a fatal error. Each test
 * checks the exit code and whether the replaced exit routine ran. runProgramAndThen queues its
 * action on a zero-delay timer, so the action runs once the event loop is going, and finds the
 * window by scanning top-level widgets. The last test builds MainWindow directly and checks its
 * title, the exit button and the emptied output icon.
 */
#include "app/start.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "base/fatal.h"
#include "base/process.h"
#include "tests/support/controls.h"
#include "tests/support/scripted_prompts.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_names.h"

namespace pexor {
namespace {

using test::control;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Returns the first top-level widget that is a MainWindow, or null when none exists.
MainWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w)) return m;
    return nullptr;
}

// Runs the whole start routine as the program does; once the main window is
// up, `act` ends it in some way. The exit routine is replaced by one that
// releases the state as usual and reports each run on stderr.
[[noreturn]] void runProgramAndThen(void (*act)(MainWindow&)) {
    // Static because the exit routine's lambda captures nothing and still has to reach state.
    static ProgramState state;
    static test::ScriptedPrompts prompts;
    QTimer::singleShot(0, [act] {
        // Counts calls to the exit routine within this process, so a second call would print run
        // 2.
        static int runs = 0;
        registerExitRoutine([] {
            releaseProgramState(state);
            std::fprintf(stderr, "exit routine run %d\n", ++runs);
        });
        MainWindow* window = mainWindow();
        // Exit code 3 marks a run with no main window when the timer fired, apart from the 0 and
        // 255 the tests expect.
        if (window == nullptr) terminateProcess(3);
        act(*window);
    });
    endProgram(startProgram(state, prompts, false));
}

// Matches stderr where the exit routine ran exactly once: run 1 is printed and run 2 is not.
const auto kRanOnce = AllOf(HasSubstr("exit routine run 1"), Not(HasSubstr("exit routine run 2")));

TEST(ProcessEndingsDeathTest, ExitButtonCloseBoxAndEscapeEndWithZeroAndRunTheExitRoutineOnce) {
    EXPECT_EXIT(runProgramAndThen(
                    [](MainWindow& w) { control<QPushButton>(w, mainWindowNames::exit)->click(); }),
                testing::ExitedWithCode(0), kRanOnce);
    EXPECT_EXIT(runProgramAndThen([](MainWindow& w) { w.close(); }), testing::ExitedWithCode(0),
                kRanOnce);
    EXPECT_EXIT(runProgramAndThen([](MainWindow& w) {
                    QTest::keyClick(control<QPushButton>(w, mainWindowNames::extract),
                                    Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), kRanOnce);
}

TEST(ProcessEndingsDeathTest, FatalErrorEndsWith255AndSkipsTheExitRoutine) {
    EXPECT_EXIT(
        runProgramAndThen([](MainWindow&) {
            // The expected stderr shows this code as 错误代码：1 next to the message, and the exit code
            // is 255 with no exit routine line.
            fatalError(FatalCode::SubscriptOutOfRange, "数组成员引用下标超出定义范围");
        }),
        testing::ExitedWithCode(255),
        AllOf(HasSubstr("运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n"),
              Not(HasSubstr("exit routine run"))));
}

TEST(StartUp, MainWindowIsTitledAndEmptiesTheOutputIcon) {
    ProgramState state;
    state.document.outputIcon = ByteBuffer{1, 2, 3};
    test::ScriptedPrompts prompts;
    MainWindow window(state.document, prompts);
    // Called directly, because this window is never shown; the emptied outputIcon is checked right
    // after.
    window.runCreationHandler();
    EXPECT_TRUE(state.document.outputIcon.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pexor图标提取"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::exit)->text(),
              QStringLiteral("退\u3000\u3000出"));
    EXPECT_EQ(control<QPushButton>(window, mainWindowNames::exit)->geometry(),
              QRect(260, 175, 66, 24));
}

}  // namespace
}  // namespace pexor
