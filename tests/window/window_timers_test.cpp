#include <QElapsedTimer>

#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// Tick times of one timer, in ms from the start of the test.
struct TickLog {
    explicit TickLog(DrillTimer* t) {
        clock.start();
        t->on_tick = [this] { ticks.push_back(clock.elapsed()); };
    }
    QElapsedTimer clock;
    std::vector<qint64> ticks;
};

TEST_F(WindowTest, RewritingTheCurrentPeriodKeepsTheRhythm) {
    DrillTimer* flash = timer("时钟2");
    TickLog log(flash);
    layer.set_period("时钟2", 200);
    run_for(290);
    ASSERT_EQ(log.ticks.size(), 1u);
    layer.set_period("时钟2", 200);  // 90 ms before the next tick is due
    run_for(170);
    ASSERT_EQ(log.ticks.size(), 2u);
    // A restart would have put the second tick at about 490 ms.
    EXPECT_LT(log.ticks[1], 460);
}

TEST_F(WindowTest, ANewPeriodDelaysTheNextTickByOneFullPeriod) {
    TickLog log(timer("时钟2"));
    layer.set_period("时钟2", 100);
    run_for(150);
    const qint64 changed_at = log.clock.elapsed();
    layer.set_period("时钟2", 300);
    run_for(250);
    const std::size_t before = log.ticks.size();
    run_for(200);
    ASSERT_GT(log.ticks.size(), before);
    EXPECT_GE(log.ticks[before] - changed_at, 295);
}

TEST_F(WindowTest, ZeroOrNegativePeriodStopsTheTicks) {
    for (int stop : {0, -40}) {
        TickLog log(timer("时钟2"));
        layer.set_period("时钟2", 20);
        run_for(80);
        EXPECT_FALSE(log.ticks.empty());
        layer.set_period("时钟2", stop);
        EXPECT_EQ(timer("时钟2")->period(), 0);
        const std::size_t stopped = log.ticks.size();
        run_for(100);
        EXPECT_EQ(log.ticks.size(), stopped);
    }
}

TEST_F(WindowTest, ABlockedThreadIsFollowedByOneTickNotThirty) {
    TickLog log(timer("时钟1"));
    run_for(30);
    layer.sleep_ms(300);
    const std::size_t before = log.ticks.size();
    QCoreApplication::processEvents();
    EXPECT_LE(log.ticks.size() - before, 1u);
    // Then the rhythm goes on, one tick a period.
    run_for(100);
    EXPECT_LT(log.ticks.size() - before, 14u);
}

TEST_F(WindowTest, TheSpareTimerNeverTicks) {
    EXPECT_FALSE(timer("控制按钮时钟")->running());
    EXPECT_FALSE(timer("时钟2")->running());
    EXPECT_TRUE(timer("时钟1")->running());
    EXPECT_EQ(timer("时钟1")->period(), 10);
}

}  // namespace
}  // namespace zindrav::testing
