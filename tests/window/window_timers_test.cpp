#include <QElapsedTimer>
#include <QTimer>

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

// Timers never tick early, so a tick that comes before the earliest a restart could give shows
// the rhythm kept. Counted in ticks of a probe timer rather than in milliseconds: a loaded
// machine delays both alike.
TEST_F(WindowTest, RewritingTheCurrentPeriodKeepsTheRhythm) {
    constexpr int period = 600;
    constexpr int probe_period = period / 30;
    TickLog log(timer("时钟2"));
    layer.set_period("时钟2", period);
    ASSERT_TRUE(wait_until([&] { return log.ticks.size() == 1; }));
    const qint64 first = log.ticks[0];
    ASSERT_TRUE(wait_until([&] { return log.clock.elapsed() >= first + period / 2; }));
    ASSERT_EQ(log.ticks.size(), 1u) << "the next tick came half a period early";
    int probe_ticks = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&probe_ticks] { ++probe_ticks; });
    probe.start(probe_period);
    layer.set_period("时钟2", period);
    ASSERT_TRUE(wait_until([&] { return log.ticks.size() == 2; }));
    // Kept, the tick is due half a period (15 probe ticks) after the rewrite at the latest; a
    // restart would put it a full period (30) after.
    EXPECT_LT(probe_ticks, 23);
}

TEST_F(WindowTest, ANewPeriodDelaysTheNextTickByOneFullPeriod) {
    TickLog log(timer("时钟2"));
    layer.set_period("时钟2", 100);
    ASSERT_TRUE(wait_until([&] { return !log.ticks.empty(); }));
    const qint64 changed_at = log.clock.elapsed();
    layer.set_period("时钟2", 300);
    const std::size_t before = log.ticks.size();
    ASSERT_TRUE(wait_until([&] { return log.ticks.size() > before; }));
    EXPECT_GE(log.ticks[before] - changed_at, 295);
}

TEST_F(WindowTest, ZeroOrNegativePeriodStopsTheTicks) {
    for (int stop : {0, -40}) {
        TickLog log(timer("时钟2"));
        layer.set_period("时钟2", 20);
        EXPECT_TRUE(wait_until([&] { return !log.ticks.empty(); }));
        layer.set_period("时钟2", stop);
        EXPECT_EQ(timer("时钟2")->period(), 0);
        const std::size_t stopped = log.ticks.size();
        ASSERT_TRUE(run_for_ticks_of(20, 5));
        EXPECT_EQ(log.ticks.size(), stopped);
    }
}

TEST_F(WindowTest, ABlockedThreadIsFollowedByOneTickNotThirty) {
    TickLog log(timer("时钟1"));
    ASSERT_TRUE(wait_until([&] { return !log.ticks.empty(); }));
    layer.sleep_ms(300);
    const std::size_t before = log.ticks.size();
    QCoreApplication::processEvents();
    EXPECT_LE(log.ticks.size() - before, 1u);
    // Then the rhythm goes on, one tick a period: no late burst of the missed ones.
    ASSERT_TRUE(run_for_ticks_of(10, 10));
    EXPECT_GE(log.ticks.size() - before, 2u);
    EXPECT_LE(log.ticks.size() - before, 13u);
}

TEST_F(WindowTest, TheSpareTimerNeverTicks) {
    EXPECT_FALSE(timer("控制按钮时钟")->running());
    EXPECT_FALSE(timer("时钟2")->running());
    EXPECT_TRUE(timer("时钟1")->running());
    EXPECT_EQ(timer("时钟1")->period(), 10);
}

}  // namespace
}  // namespace zindrav::testing
