// The script callback of widget events at the native edge: the argument each event signature
// gives, the host, the context's life, failures and the firing's snapshot.
#include <gtest/gtest.h>

#include "api/ui_script_callback.h"
#include "context/quen_context.h"
#include "ui_fixture.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Runs script functions as native callbacks of a widget. A test evaluates source text to a
// function value, wraps it with the context, the host value and the widget, then calls the wrapper
// directly or through the widget's trigger callbacks. The scripts append to the array "trail",
// declared in SetUp, and the test reads that array back as text, so its order shows what ran and
// when. Each test has its own context, so nothing recorded carries over to the next one.
class UIScriptCallback : public cUITest {
protected:
    void SetUp() override {
        start();
        widget = make_frame("w", {{0, 0}, {10, 10}});
        context = std::make_unique<cQuenContextStated>();
        context->execute_string("mutable Array trail;", nullptr, quen_type_wildcard);
        host = cQuenVarString::init_from_value(*context, "host");
    }
    // The script function of code, as a Function value.
    std::shared_ptr<cQuenVarFunction> function(const std::string& code) {
        return std::static_pointer_cast<cQuenVarFunction>(
            context->evaluate_string(code, nullptr, cQuenVarFunction::VarTypeId));
    }
    cUIScriptCallback callback(const std::string& code) { return {*context, function(code), host, widget}; }
    std::string trail() { return context->evaluate_string("trail", nullptr, quen_type_wildcard)->to_string(); }

    std::shared_ptr<cUIFrame> widget;
    std::unique_ptr<cQuenContextStated> context;
    tQuenVarPtr host;
};

TEST_F(UIScriptCallback, EachSignatureGivesItsArgumentAndTheHostIsThis) {
    const auto any = callback("Function(Wildcard v) { String h = this; trail.add(v); trail.add(h); }");
    const auto none = callback("Function() { String h = this; trail.add(h); }");
    // A Wildcard parameter takes whatever native type is passed, so one callback serves int,
    // int16, float and string. Each call adds the value and then the host; the function without
    // parameters adds the host alone, which gives the final "host, host".
    any(-7);
    any(static_cast<std::int16_t>(-1));
    any(0.1f);
    any(std::string("/a/b"));
    none();
    EXPECT_EQ(trail(), "(-7, host, -1, host, 0.1, host, /a/b, host, host)");
    // The text form rounds; the value is the float widened.
    context->execute_string("mutable Real got = 0.0;", nullptr, quen_type_wildcard);
    callback("Function(Real v) { got = v; }")(0.1f);
    const auto got = context->evaluate_string("got", nullptr, quen_type_wildcard);
    EXPECT_EQ(*std::static_pointer_cast<cQuenVarReal>(got)->get_value(*context), 0.10000000149011612);
}

TEST_F(UIScriptCallback, NothingRunsOnceTheContextIsResetOrGone) {
    const auto before = callback("Function() { trail.add(1); }");
    context->reset();
    // The reset context needs "trail" declared again before it can be read. The callback made
    // before the reset must then leave the new array empty.
    context->execute_string("mutable Array trail;", nullptr, quen_type_wildcard);
    before();
    EXPECT_EQ(trail(), "()");
    const auto later = callback("Function() { trail.add(2); }");
    // This destroys the context object itself, unlike context->reset() above, which keeps the
    // object.
    context.reset();
    later();  // a stale context would be read here (the sanitizer sees it)
}

TEST_F(UIScriptCallback, AThrowStopsTheEventAndLeavesTheCallStatesAsTheyWere) {
    widget->add_trigger_callback(callback("Function() { trail.add(1); }"));
    widget->add_trigger_callback(callback("Function() { no_such_function(); }"));
    widget->add_trigger_callback(callback("Function() { trail.add(3); }"));
    // The address of the current call state is kept from before the failing call; finding the same
    // one afterwards shows that the throw left no extra state in place.
    const auto* state = &context->get_call_state();
    EXPECT_THROW(widget->run_trigger_callbacks(), exQuen);
    EXPECT_EQ(&context->get_call_state(), state);
    EXPECT_EQ(trail(), "(1)");
}

TEST_F(UIScriptCallback, AFunctionValueWithoutAFunctionIsANullReference) {
    // The function value is built by hand with -1 as its function, so the error has to come from
    // calling it, not from making the callback.
    const cUIScriptCallback empty(*context, std::make_shared<cQuenVarFunction>(*context, -1, VF_NONE,
                                                                               tQuenConstraints()),
                                  host, widget);
    try {
        empty();
        FAIL() << "no exception";
    } catch (const exQuenNullReference& error) {
        EXPECT_NE(std::string(error.what()).find("holds no function"), std::string::npos) << error.what();
    }
}

TEST_F(UIScriptCallback, AFiringRunsTheCallbacksPresentWhenItBegan) {
    std::vector<int> ran;
    // The first firing runs the outer callback, which adds an inner one that must wait. The second
    // runs the outer one again and the first inner one, while the inner one just added waits in
    // turn: 0, then 0, 1.
    widget->add_trigger_callback([&] {
        ran.push_back(0);
        widget->add_trigger_callback([&] { ran.push_back(1); });
    });
    widget->run_trigger_callbacks();
    EXPECT_EQ(ran, (std::vector<int>{0}));
    widget->run_trigger_callbacks();
    EXPECT_EQ(ran, (std::vector<int>{0, 0, 1}));
}

}  // namespace
}  // namespace Ivra::test
