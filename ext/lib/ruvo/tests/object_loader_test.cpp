// The background object loader: joins, delegate calls, failures and many loaders at once. The
// suite names hold "Background", which the ThreadSanitizer stage runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "brenn_test_support.h"
#include "dov_log_capture.h"
#include "object/object_loader.h"

namespace Ivra::Ruvo::test {
namespace {

// Waits at the gate in load, then builds an object whose id counts the loads.
class cBgLoader : public crObjectLoader {
public:
    // The gate is kept by reference and must outlive the loader. The fixture owns it, and the
    // loaders are locals of the tests, so they go first.
    cBgLoader(Ivra::test::cTestGate& gate, std::string name) : crObjectLoader(nullptr, 3), _gate(gate), _name(std::move(name)) {}
    // Joining has to happen here and not only in the base class, because load uses _gate, _name
    // and loads on the background thread, and these are destroyed before the base destructor runs.
    ~cBgLoader() override { join(); }

    std::shared_ptr<crObject> load() override {
        _gate.pass();
        // Thrown after the gate and before the count goes up, so a failed load uses no id. Set
        // throw_text only while no load is running, as it is a plain pointer.
        if (throw_text) throw std::runtime_error(throw_text);
        // The id is the number of the load plus 1000 for each 'a' in the name: an empty name gives
        // 1, then 2, and forty of them give 40001 on the first load.
        auto object = std::make_shared<crObject>(get_application(), get_owner_tag());
        // Reads a member's heap bytes: without the join they are freed once the subclass is gone.
        object->set_id(++loads + std::count(_name.begin(), _name.end(), 'a') * 1000);
        return object;
    }

    const char* throw_text = nullptr;
    std::atomic<int> loads = 0;

private:
    Ivra::test::cTestGate& _gate;
    std::string _name;
};

// Keeps its own lock, as owners do.
class cBgDelegate : public crObjectLoaderDelegate {
public:
    // Runs on the loader's thread, and many loaders may share one delegate, hence the lock. A
    // refused call throws before anything is recorded.
    void on_object_loaded(crObjectLoader* loader, std::shared_ptr<crObject>& object) override {
        std::lock_guard lock(_mutex);
        if (throw_after) throw std::runtime_error("delegate refused");
        // Ids start at 1, so 0 stands for an empty object.
        seen.push_back(object ? object->id : 0);
        cancelled_seen += loader->cancelled ? 1 : 0;
        parameter = loader->get_parameter(1, -5);
    }
    // Returns a copy made under the lock, so it can be called while loads are still running. The
    // other fields are read directly, which needs a join first.
    std::vector<std::uint64_t> calls() {
        std::lock_guard lock(_mutex);
        return seen;
    }

    bool throw_after = false;
    std::vector<std::uint64_t> seen;
    int cancelled_seen = 0;
    std::int64_t parameter = 0;

private:
    std::mutex _mutex;
};

class ObjectLoaderBackground : public ::testing::Test {
protected:
    Ivra::test::cTestGate gate;
    std::shared_ptr<cBgDelegate> delegate = std::make_shared<cBgDelegate>();
};

TEST_F(ObjectLoaderBackground, StartTwiceWaitsForTheFirstAndCallsInOrder) {
    gate.close();
    // Both passes are granted up front, otherwise the second start would block for good on the
    // first load.
    gate.let_pass(2);
    auto loader = std::make_unique<cBgLoader>(gate, "");
    loader->set_delegate(delegate);
    loader->start();
    loader->start();
    // The second start returns only after the first load has been delivered. The second load may
    // be done by now too, so the count is a lower bound.
    EXPECT_GE(delegate->calls().size(), 1u);
    loader.reset();
    EXPECT_EQ(delegate->calls(), (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(ObjectLoaderBackground, DestroyingRightAfterStartWaitsForLoadAndDelegate) {
    gate.close();
    auto loader = std::make_unique<cBgLoader>(gate, std::string(40, 'a'));
    loader->set_delegate(delegate);
    loader->start();
    // The reset below blocks until load gets through the gate, so another thread has to open it.
    std::thread opener([this] { gate.let_pass(); });
    loader.reset();
    opener.join();
    // The name is read in load after the gate: the subclass's members were still there.
    EXPECT_EQ(delegate->calls(), (std::vector<std::uint64_t>{40001}));
}

TEST_F(ObjectLoaderBackground, UnsetOrExpiredDelegateDropsTheResult) {
    cBgLoader lonely(gate, "");
    lonely.start();
    lonely.join();
    EXPECT_EQ(lonely.loads, 1);
    cBgLoader orphan(gate, "");
    orphan.set_delegate(delegate);
    // This was the only strong reference. The loader does not keep its delegate alive, so the load
    // runs and its result is dropped.
    delegate.reset();
    orphan.start();
    orphan.join();
    EXPECT_EQ(orphan.loads, 1);
}

TEST_F(ObjectLoaderBackground, ParametersAndCancelledStillLoadAndCall) {
    cBgLoader loader(gate, "");
    EXPECT_FALSE(loader.load_immediately());
    EXPECT_EQ(loader.get_parameter(1, -5), -5);
    loader.set_parameter(1, 10);
    loader.set_parameter(1, 11);
    EXPECT_EQ(loader.get_parameter(1, -5), 11);
    // Cancelling only sets a flag: the load still runs, and the delegate can see the flag on the
    // loader.
    loader.cancelled = true;
    loader.set_delegate(delegate);
    loader.start();
    loader.join();
    EXPECT_EQ(delegate->calls().size(), 1u);
    EXPECT_EQ(delegate->cancelled_seen, 1);
    EXPECT_EQ(delegate->parameter, 11);
}

TEST_F(ObjectLoaderBackground, FailuresAreLoggedAndTheDelegateGetsAnEmptyObject) {
    cDovLogCapture log;
    cBgLoader loader(gate, "");
    loader.throw_text = "no chunk here";
    loader.set_delegate(delegate);
    loader.start();
    loader.join();
    EXPECT_EQ(delegate->calls(), (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(log.contains("no chunk here"));
    // In the second round the load succeeds and the delegate throws. That exception too must end
    // in the log and not leave the thread.
    loader.throw_text = nullptr;
    delegate->throw_after = true;
    loader.start();
    loader.join();
    EXPECT_TRUE(log.contains("delegate refused"));
}

TEST_F(ObjectLoaderBackground, ManyLoadersStartedRestartedAndDestroyed) {
    std::vector<std::unique_ptr<cBgLoader>> loaders;
    for (int i = 0; i < 200; ++i) {
        loaders.push_back(std::make_unique<cBgLoader>(gate, ""));
        loaders.back()->set_parameter(1, i);
        loaders.back()->set_delegate(delegate);
        loaders.back()->start();
    }
    // Each start waits for the same loader's first load, while the other loaders go on running.
    for (auto& loader : loaders)
        loader->start();
    // Destroying the loaders joins them, so all 200 x 2 = 400 calls are in before the count is
    // checked.
    loaders.clear();
    EXPECT_EQ(delegate->calls().size(), 400u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
