// Module registry, phase order, frame limiter and running time of cApplication.
#include "app/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace Ivra;

namespace {

// Runs cApplication with small modules that log their phase calls and their destruction into this
// shared list, then checks the order of the entries. The list outlives a single test, so tests
// that read it clear it first, and those interested in destructors close the application's scope
// before looking. Timing tests swap in a clock driven by plain counters, which makes sleeps and
// frame deltas exact; one test uses real time instead. Modules end a run by returning false from
// update, or by throwing.
std::vector<std::string> events;

// rfind with position 0 tests for a leading match only, so "update " counts all modules and
// "update A" just one.
long count_events(const std::string& prefix) {
    return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

// Time moves only when a module's update or the limiter's sleep moves it.
class cFakeClock : public iFrameClock {
public:
    // The application takes ownership of the clock, so the counters stay with the test, which can
    // still read and advance them after handing the clock over.
    cFakeClock(std::int64_t* ticks, std::int64_t* slept) : _ticks(ticks), _slept(slept) {}
    std::int64_t now_ticks() override { return *_ticks; }
    // Sleeping returns at once and just moves the time. A tick is a tenth of a microsecond, so
    // 17000 us adds 170000 ticks.
    void sleep_microseconds(std::int64_t us) override {
        *_slept += us;
        *_ticks += us * 10;
    }

private:
    std::int64_t* _ticks;
    std::int64_t* _slept;
};

// Each pair of arguments makes a separate module type with its own one-letter id, so several can
// be registered side by side. The priority decides where the type falls in the phase order.
template <int Priority, char Name>
class cRecordingModule : public iModule {
public:
    // The letter and a terminating zero, so the array can be used as a C string.
    static constexpr char name[2] = {Name, 0};
    IVRA_MODULE_ID(name)
    using iModule::iModule;
    ~cRecordingModule() override { events.push_back(std::string("dtor ") + name); }
    int get_priority() const override { return Priority; }
    void pre_init() override { events.push_back(std::string("pre ") + name); }
    void init() override { events.push_back(std::string("init ") + name); }
    bool update() override {
        events.push_back(std::string("update ") + name);
        // With the default of 1 the first update already returns false and ends the run; with 2
        // the first returns true and the second ends it.
        return ++frames < frames_to_run;
    }
    int frames = 0;
    int frames_to_run = 1;
};

using cA = cRecordingModule<6000, 'A'>;
using cB = cRecordingModule<6000, 'B'>;
using cC = cRecordingModule<6000, 'C'>;
using cHigh = cRecordingModule<7000, 'H'>;
using cLow = cRecordingModule<1000, 'L'>;

// Pulls in cA from pre_init: the registry grows once, so there are exactly two passes.
class cAdder : public iModule {
public:
    IVRA_MODULE_ID("Adder")
    using iModule::iModule;
    // Below cA's 6000, so this module's update comes first and its false ends the run before cA
    // updates.
    int get_priority() const override { return 5000; }
    void pre_init() override {
        events.push_back("pre Adder");
        // require_module and not add_module: the second pass calls this again, when cA is already
        // registered, and add_module would throw.
        get_application().require_module<cA>();
    }
    bool update() override { return false; }
};

// Registers a module from init, which is too late; the registry is closed once that phase has
// begun.
class cLateAdder : public iModule {
public:
    IVRA_MODULE_ID("LateAdder")
    using iModule::iModule;
    int get_priority() const override { return 5000; }
    void init() override { get_application().add_module<cA>(); }
};

// Stands for work of a known cost: an update moves the fake time by _update_us and always asks to
// go on, so another module or the test's own loop has to end the frames.
class cTimedModule : public iModule {
public:
    IVRA_MODULE_ID("Timed")
    cTimedModule(cApplication& app, std::int64_t* ticks, std::int64_t update_us)
        : iModule(app), _ticks(ticks), _update_us(update_us) {}
    // Lowest priority here, so its cost is on the clock before cLow gets a chance to stop the
    // frame.
    int get_priority() const override { return 1; }
    bool update() override {
        *_ticks += _update_us * 10;
        return true;
    }

private:
    std::int64_t* _ticks;
    std::int64_t _update_us;
};

// Throws from the phase it is told to.
class cThrower : public iModule {
public:
    IVRA_MODULE_ID("Thrower")
    using iModule::iModule;
    ~cThrower() override { events.push_back("dtor T"); }
    int get_priority() const override { return 5000; }
    // With the flag off init passes and the first update throws instead, so one type covers both
    // failures.
    void init() override {
        if (throw_in_init) throw std::runtime_error("init failed");
    }
    bool update() override { throw std::runtime_error("update failed"); }
    bool throw_in_init = false;
};

// Compares the whole message, not just the type. A call that does not throw is reported as a
// failure, and an exception of another type passes through to the test framework.
template <typename F>
void expect_runtime_error(F&& f, const char* text) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

}  // namespace

TEST(Application, EqualPrioritiesInitAndDestroyInIdOrderAfterHigherOnes) {
    events.clear();
    {
        cApplication app;
        // Registered in an order that matches neither priority nor name, so a correct result
        // cannot come from insertion order.
        app.add_module<cC>();
        app.add_module<cLow>();
        app.add_module<cA>();
        app.add_module<cHigh>();
        app.add_module<cB>();
        app.run();
    }
    std::vector<std::string> same = {"A", "B", "C"};
    // Ties are broken by the hash of the name, not by the alphabet, so the expected order is
    // computed and not written out.
    std::sort(same.begin(), same.end(), [](const auto& x, const auto& y) { return hash64(x) < hash64(y); });
    std::vector<std::string> inits, dtors;
    for (const auto& e : events) {
        if (e.rfind("init ", 0) == 0) inits.push_back(e.substr(5));
        if (e.rfind("dtor ", 0) == 0) dtors.push_back(e.substr(5));
    }
    // Initialisation climbs from priority 1000 to 7000, with the three equal modules in id order.
    EXPECT_EQ(inits, (std::vector<std::string>{"L", same[0], same[1], same[2], "H"}));
    // Destruction goes from high to low, but the tied modules keep the same id order; it is not
    // simply the initialisation order reversed.
    EXPECT_EQ(dtors, (std::vector<std::string>{"H", same[0], same[1], same[2], "L"}));
}

// However the application ends, the modules go highest priority first, not in registry order.
TEST(Application, ModulesAreDestroyedByPriorityWhenRunThrowsOrNeverRan) {
    // The three endings: a failure before the first frame, a failure within it, and an application
    // destroyed without having been started.
    enum class eEnd { init_throws, update_throws, never_run };
    for (const eEnd end : {eEnd::init_throws, eEnd::update_throws, eEnd::never_run}) {
        events.clear();
        {
            cApplication app;
            app.add_module<cLow>().frames_to_run = 2;  // updates first and lets the thrower's run
            app.add_module<cHigh>();
            app.add_module<cA>();
            app.add_module<cThrower>().throw_in_init = end == eEnd::init_throws;
            if (end != eEnd::never_run) {
                EXPECT_THROW(app.run(), std::runtime_error);
            }
        }
        std::vector<std::string> dtors;
        for (const auto& e : events)
            if (e.rfind("dtor ", 0) == 0) dtors.push_back(e.substr(5));
        // Priorities 7000, 6000, 5000 and 1000. The streamed number tells which of the endings
        // failed.
        EXPECT_EQ(dtors, (std::vector<std::string>{"H", "A", "T", "L"})) << static_cast<int>(end);
    }
}

TEST(Application, ModuleAddedInPreInitCausesExactlyOneMorePass) {
    events.clear();
    cApplication app;
    app.add_module<cAdder>();
    app.run();
    // The first pass sees only the adder, which brings in cA; the second sees both and adds
    // nothing, so the passes stop. That makes two calls for the adder and one for cA.
    EXPECT_EQ(std::count(events.begin(), events.end(), "pre Adder"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "pre A"), 1);
}

TEST(Application, RegistrationRefusals) {
    cApplication app;
    app.add_module<cA>();
    expect_runtime_error([&] { app.add_module<cA>(); }, "Attempt to add a module which is already registered");
    expect_runtime_error([&] { app.get_module<cB>(); }, "Attempt to get a module which has not been registered");
    EXPECT_TRUE(app.has_module<cA>());
    EXPECT_FALSE(app.has_module<cB>());
    // Requiring a registered module returns the existing instance, hence the comparison of
    // addresses.
    EXPECT_EQ(&app.require_module<cA>(), &app.get_module<cA>());

    // A second application, because this refusal only appears once run has reached the init phase.
    // The exception leaves through run.
    cApplication late;
    late.add_module<cLateAdder>();
    expect_runtime_error([&] { late.run(); },
                         "Attempt to add a module after the application has begun its init phase");
}

TEST(Application, FirstFalseUpdateEndsTheFrameAtOnce) {
    events.clear();
    cApplication app;
    app.add_module<cLow>();
    app.add_module<cHigh>();
    app.run();
    // cLow has the lower priority, updates first and returns false, so cHigh is not updated at
    // all.
    EXPECT_EQ(count_events("update "), 1);
    // The cut-off frame does not count towards the elapsed time.
    EXPECT_EQ(app.get_elapsed(), 0.0f);
}

TEST(Application, FrameLimiterSleepsTheRestOfTheFrame) {
    std::int64_t ticks = 0, slept = 0;
    cApplication app;
    app.set_clock(std::make_unique<cFakeClock>(&ticks, &slept));
    app.add_module<cTimedModule>(&ticks, std::int64_t{3000});
    app.add_module<cLow>().frames_to_run = 2;
    // 50 frames a second leave 20000 us for a frame. The update uses 3000, so the limiter sleeps
    // 17000. In the second frame cLow returns false and no further sleep follows, which is why the
    // total stays at 17000.
    app.set_target_fps(50);
    app.run();
    EXPECT_EQ(slept, 17000);
    EXPECT_FLOAT_EQ(app.get_elapsed(), 0.02f);
}

TEST(Application, NoLimitMeansNoSleep) {
    std::int64_t ticks = 0, slept = 0;
    cApplication app;
    app.set_clock(std::make_unique<cFakeClock>(&ticks, &slept));
    app.add_module<cTimedModule>(&ticks, std::int64_t{2500});
    app.add_module<cLow>().frames_to_run = 2;
    app.run();
    EXPECT_EQ(slept, 0);
    // The frame took 2.5 ms, but a delta holds whole milliseconds only, so 2 ms are reported.
    EXPECT_FLOAT_EQ(app.get_elapsed(), 0.002f);
}

TEST(Application, RunningTimeCarriesWholeSecondsOnlyPastOne) {
    struct Case {
        std::vector<float> frame_rates;
        long long whole;
        float fraction;
    };
    // Three frames of 0.4 s make 1.2 s, which splits into 1 and 0.2. Two of 0.5 s make exactly
    // 1.0, which is not past one and so stays in the fraction with no whole second.
    const Case cases[] = {{{2.5f, 2.5f, 2.5f}, 1, 0.2f}, {{2.0f, 2.0f}, 0, 1.0f}};
    for (const auto& c : cases) {
        std::int64_t ticks = 0, slept = 0;
        cApplication app;
        app.set_clock(std::make_unique<cFakeClock>(&ticks, &slept));
        for (float rate : c.frame_rates) {
            app.set_target_fps(rate);  // no modules: each frame is all sleep, 1/rate seconds
            app.tick();
        }
        EXPECT_EQ(app.get_whole_seconds(), c.whole);
        EXPECT_NEAR(app.get_second_fraction(), c.fraction, 1e-5);
    }
}

// Each frame's delta is whole milliseconds; what a frame loses to the truncation goes to a later
// frame, so frames shorter than a millisecond still add up to the time that passed.
bool is_whole_milliseconds(float delta) {
    // A float cannot hold 0.017 exactly, so a small distance from the nearest integer is allowed;
    // 2.5 ms would be off by 0.5 and fail.
    const double ms = static_cast<double>(delta) * 1000.0;
    return std::fabs(ms - std::round(ms)) < 1e-3;
}

TEST(Application, DeltasAddUpToTheClocksTimeInWholeMilliseconds) {
    struct Case {
        float rate;
        std::int64_t update_us;
    };
    // A limited frame that is no whole number of milliseconds, an unlimited one below a
    // millisecond, one that alternates between 2 and 3 ms, and a limited one of about 1.5 ms. At
    // 300 us three frames report 0 and the fourth, at 1.2 ms, reports 1 and carries 0.2 over.
    for (const Case c : {Case{60, 3000}, Case{0, 300}, Case{0, 2500}, Case{650, 100}}) {
        std::int64_t ticks = 0, slept = 0;
        cApplication app;
        app.set_clock(std::make_unique<cFakeClock>(&ticks, &slept));
        app.add_module<cTimedModule>(&ticks, c.update_us);
        app.set_target_fps(c.rate);
        // Without start, tick would not update the modules and the timed work would be lost.
        app.start();
        double sum = 0;
        for (int frame = 0; frame < 400; ++frame) {
            app.tick();
            EXPECT_TRUE(is_whole_milliseconds(app.get_elapsed())) << app.get_elapsed();
            sum += app.get_elapsed();
        }
        // Ten million ticks make a second.
        const double passed = static_cast<double>(ticks) / 1e7;
        // The remainder not yet handed out is less than a millisecond, which sets the tolerance.
        EXPECT_NEAR(sum, passed, 0.001) << "rate " << c.rate << ", updates of " << c.update_us << " us";
        EXPECT_NEAR(app.get_time(), passed, 0.002);
    }
}

// Updates of about 0.4 ms: a limiter-free frame shorter than a millisecond.
class cBriefWorkModule : public iModule {
public:
    IVRA_MODULE_ID("BriefWork")
    using iModule::iModule;
    int get_priority() const override { return 1; }
    bool update() override {
        std::this_thread::sleep_for(std::chrono::microseconds(400));
        return true;
    }
};

TEST(Application, DeltasAddUpToTheWallTimeOfRealFrames) {
    struct Case {
        float rate;
        int frames;
    };
    // About 4 s of limited frames, and 600 unlimited ones of at least 0.4 ms each, long enough for
    // lost remainders to show.
    for (const Case c : {Case{60, 240}, Case{0, 600}}) {
        cApplication app;
        app.add_module<cBriefWorkModule>();
        app.set_target_fps(c.rate);
        app.start();
        double sum = 0;
        // Gathered into one flag, so a fault gives one failure and not hundreds.
        bool whole = true;
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < c.frames; ++frame) {
            app.tick();
            whole = whole && is_whole_milliseconds(app.get_elapsed());
            sum += app.get_elapsed();
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - begin;
        EXPECT_TRUE(whole);
        // The tolerance is relative because real sleeps run long by an amount that varies: a 4 s
        // run may differ by 0.04 s.
        EXPECT_NEAR(sum, wall.count(), wall.count() * 0.01) << "rate " << c.rate;
    }
}

TEST(Application, SetElapsed) {
    cApplication app;
    app.set_elapsed(2.75f);
    EXPECT_FLOAT_EQ(app.get_time(), 2.75f);
    EXPECT_EQ(app.get_whole_seconds(), 2);
    // The refused value must leave the earlier 2.75 s in place, as the next check confirms.
    expect_runtime_error([&] { app.set_elapsed(-0.5f); }, "Cannot specify negative elapsed time");
    EXPECT_FLOAT_EQ(app.get_time(), 2.75f);
}

namespace {

TEST(Application, StartRunsThePhasesOnceAndTickStepsOnlyAfterIt) {
    events.clear();
    {
        cApplication app;
        int hooks = 0;
        app.add_start_hook([&](cApplication&) { ++hooks; });
        cA& a = app.add_module<cA>();
        // More frames than the test steps through, so update returns true and tick reports that
        // the application goes on.
        a.frames_to_run = 10;
        // Before start a tick must not reach the modules, which have not been through their init
        // phase yet.
        app.tick();
        EXPECT_EQ(count_events("update"), 0);
        app.start();
        // The second call does nothing: hooks and phases have still run only once.
        app.start();
        EXPECT_EQ(hooks, 1);
        EXPECT_EQ(count_events("pre A"), 1);
        EXPECT_EQ(count_events("init A"), 1);
        EXPECT_TRUE(app.tick());
        EXPECT_EQ(count_events("update A"), 1);
    }
    EXPECT_EQ(count_events("dtor A"), 1);
}

}  // namespace
