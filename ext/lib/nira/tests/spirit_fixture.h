// Stand-ins for spirit tests: a static that records its rays, a world context, a view with a set
// status and hit box, and a behaviour that logs what happens to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "app/message_router.h"
#include "dov_value.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai.h"
#include "spirit/spirit_ai_physics.h"
#include "spirit/spirit_router.h"
#include "static/static.h"
#include "view/spirit_view.h"

namespace Ivra::Nira::test {

// One raycast as the static was asked for it. The mask is widened to int so that -1 cannot be
// mistaken for a real one, since the masks passed in are std::uint8_t and stay within 0 to 255.
struct cRecordedRay {
    cVector2D<double> origin, direction;
    double length;
    int ignore;  // -1 for the three-argument cast
};

// Answers each ray with what `answer` says (no hit by default) and records it.
class cStandInStatic : public cnStatic {
public:
    cStandInStatic() : cnStatic(nullptr, nullptr) {}
    using cnStatic::raycast;
    // The path is the destination alone, whatever the start, so a walker is sent straight there.
    tStaticPath find_path(const cVector2D<double>&, const cVector2D<double>& to) override { return {to}; }
    void draw(const cCamera2D&, const cColor&) override {}
    // Both overrides pass through _cast, so one list holds all rays in the order they were cast.
    // The using-declaration above keeps visible whatever other raycast overloads the base has,
    // which these two would hide.
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                            double length) const override {
        return _cast(origin, direction, length, -1);
    }
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                            std::uint8_t ignore) const override {
        return _cast(origin, direction, length, ignore);
    }
    // Logs the mask, then lets the test's hook change the behaviour in the middle of its step, and
    // returns a zero vector. With no hook set, only the mask is kept.
    cVector2D<double> resolve_collision(cnSpiritAiPhysics& behaviour, std::uint8_t ignore) override {
        responses.push_back(ignore);
        if (on_response)
            on_response(behaviour);
        return {0, 0};
    }

    std::function<cnRaycastResult(const cRecordedRay&)> answer;
    std::function<void(cnSpiritAiPhysics&)> on_response;
    // Mutable because raycast is const in the interface and still has to record.
    mutable std::vector<cRecordedRay> rays;
    std::vector<int> responses;

private:
    cnRaycastResult _cast(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                          int ignore) const {
        // The ray is stored before it is answered, so the callback receives the stored entry and
        // can count the rays so far. That reference holds only until the next cast, as push_back
        // may move the entries.
        rays.push_back({origin, direction, length, ignore});
        return answer ? answer(rays.back()) : cnRaycastResult();
    }
};

// Hands out the geometry it was given without owning it. The pointer may be null, which gives a
// world without a static, and there is no spirit manager at all.
class cStandInContext : public iSpiritWorldContext {
public:
    explicit cStandInContext(cnStatic* geometry) : _static(geometry) {}
    cnSpiritManager* get_spirit_manager() override { return nullptr; }
    cnStatic* get_static() override { return _static; }

private:
    cnStatic* _static;
};

// A view with a set update status and hit box; it logs its updates and draws.
class cStubView : public iSpiritViewNira {
public:
    // The log is borrowed and has to outlive the view and its clones, which copy the pointer and
    // so write to the same list.
    cStubView(cApplication& application, std::vector<std::string>* log) : iSpiritViewNira(application), _log(log) {}
    void draw(const tPoint& position, const cColor&) override {
        _log->push_back("view draw " + std::to_string(position.x) + " " + std::to_string(position.y));
    }
    void draw_sized(const tPoint&, const tPoint&, const cColor&) override { _log->push_back("view draw_sized"); }
    void draw_sized_neutral(const tPoint&, const tPoint&, const cColor&) override {
        _log->push_back("view draw_sized_neutral");
    }
    std::int32_t update(float) override {
        _log->push_back("view update");
        // Passed on unchanged to the spirit, for which 1 means that an animation has finished.
        return status;
    }
    std::string get_type_name() const override { return "STUB"; }
    tBox get_hitbox() const override { return box; }
    // The copy takes over the status, the box and the log pointer as they are at that moment;
    // later changes to one view do not reach the other.
    std::shared_ptr<iSpiritViewNira> clone() const override { return std::make_shared<cStubView>(*this); }

    std::int32_t status = 0;
    tBox box{{0, 0}, {0, 0}};

private:
    std::vector<std::string>* _log;
};

// Logs its hooks with its label; answers update and step with `result`. Subscribes to
// "AnimationFinished" on attach.
class cRecordingAi : public cnSpiritAi {
public:
    cRecordingAi(std::vector<std::string>* log, std::string label)
        : cnSpiritAi(nullptr, nullptr, cDovValue()), _log(log), _label(std::move(label)) {}

    // The comma operator logs first and then yields the result, so a call is recorded whatever it
    // answers.
    std::int32_t update(iSpiritWorldContext*, float) override { return _note("update"), result; }
    std::int32_t step(iSpiritWorldContext*, float) override { return _note("step"), result; }
    void draw_overlay(const cVector2D<double>& at, const cColor&) override {
        // The casts to int cut off the fraction, so 415.5 is logged as 415. Tests should use
        // positions where that makes no difference.
        _note("overlay " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
    }
    std::shared_ptr<cnSpiritAi> clone() const override { return std::make_shared<cRecordingAi>(*this); }
    const char* get_name() const override { return "Recording"; }
    void on_attach() override;
    void on_detach() override { _note("detach"); }
    void on_position_set(const cVector2D<double>& at) override {
        _note("position " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
    }

    std::int32_t result = 0;
    // Sets the base's finished flag without touching the result, so a test can tell the two ways
    // of ending a spirit apart.
    void finish() { _finished = true; }

private:
    void _note(const std::string& what) { _log->push_back(_label + " " + what); }

    std::vector<std::string>* _log;
    std::string _label;
};

// A message whose sender is this behaviour is logged as "finished", one from elsewhere as
// "message". This lets a test see whether the spirit sent the notice in the behaviour's own name.
inline void cRecordingAi::on_attach() {
    _note("attach");
    get_spirit_router().subscribe(
        this, [this](const cMessage& message) { _note(message.get_sender() == this ? "finished" : "message"); },
        "AnimationFinished");
}

}  // namespace Ivra::Nira::test
