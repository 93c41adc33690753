#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <termios.h>
#include <unistd.h>

#include "common/program_end.h"
#include "host/signal_watch.h"
#include "tty/terminal_rescue.h"

namespace hr {
namespace {

bool ignored(int signo) {
    struct sigaction now {};
    ::sigaction(signo, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

// The status take() ends the program with, 0 when it does not.
int endingStatus(SignalWatch& watch) {
    try {
        watch.take();
    } catch (const ProgramEnd& end) {
        return end.exitStatus;
    }
    return 0;
}

TEST(SignalWatch, TheFirstEndingSignalDecidesAndNothingHeldOutlivesTheWatch) {
    if (ignored(SIGHUP) || ignored(SIGTERM)) GTEST_SKIP() << "started with SIGHUP or SIGTERM ignored";
    {
        SignalWatch watch;
        ::raise(SIGWINCH);
        ::raise(SIGTSTP);
        const SignalWatch::Arrived arrived = watch.take();
        EXPECT_TRUE(arrived.resized);
        EXPECT_TRUE(arrived.stopAsked);
        EXPECT_FALSE(watch.take().resized);

        ::raise(SIGTERM);
        ::raise(SIGHUP);
        ::raise(SIGQUIT);
        const int first = endingStatus(watch);
        EXPECT_TRUE(first == 128 + SIGHUP || first == 128 + SIGTERM) << first;
        EXPECT_EQ(endingStatus(watch), first) << "a later signal changed the status";
        ::raise(SIGUSR1);  // still pending when the watch goes
    }
    // The process lives on, with the old handling and mask back.
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGTERM), 0);
    EXPECT_EQ(sigismember(&mask, SIGUSR1), 0);
}

TEST(SignalWatch, ASignalIgnoredFromTheStartStaysIgnored) {
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &before);
    // A realtime one too: the high half of the signal set.
    const int realtime = SIGRTMIN + 3;
    struct sigaction realtimeBefore {};
    ::sigaction(realtime, &ignore, &realtimeBefore);
    {
        SignalWatch watch;
        ::raise(SIGHUP);
        ::raise(realtime);
        EXPECT_EQ(endingStatus(watch), 0);
    }
    EXPECT_TRUE(ignored(SIGHUP));
    EXPECT_TRUE(ignored(realtime));
    ::sigaction(SIGHUP, &before, nullptr);
    ::sigaction(realtime, &realtimeBefore, nullptr);
}

TEST(SignalWatchDeathTest, HeldUntilExitNothingSentOnTheWayOutIsDelivered) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                SignalWatch watch;
                watch.holdUntilExit();
            }
            // The terminal's keys once its modes are the shell's again, and the rest.
            for (const int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM}) ::raise(s);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(TerminalRescueDeathTest, AFaultGivesTheTerminalBackThenDiesOfItsOwnSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int fault : rescuedFaults) {
        EXPECT_EXIT(
            {
                // The bytes that give the terminal back go where the death test can read them.
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                termios modes{};
                ::tcgetattr(STDOUT_FILENO, &modes);
                SignalWatch watch;
                TerminalRescue rescue(STDOUT_FILENO, modes, "terminal given back");
                ::raise(fault);
            },
            ::testing::KilledBySignal(fault), "terminal given back")
            << strsignal(fault);
    }
}

}  // namespace
}  // namespace hr
