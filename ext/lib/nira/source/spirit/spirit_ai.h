// cnSpiritAi: the base of spirit behaviours; the payload of spirit messages; the world context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {
class cDovValue;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::Nira {

class cnSpirit;
class cnSpiritAi;
class cnSpiritManager;
class cnStatic;

// What a zone hands its spirits each frame.
class iSpiritWorldContext {
public:
    virtual ~iSpiritWorldContext() = default;
    virtual cnSpiritManager* get_spirit_manager() = 0;
    // The zone's collision geometry; null when it has none.
    virtual cnStatic* get_static() = 0;
};

struct cnSpiritMessageData {
    // The behaviour that is to receive the message; null means nobody when sent.
    cnSpiritAi* target = nullptr;
    // The sender's world context for "touchBorder", else null.
    void* context = nullptr;
    // A message-specific value ("touchBorder": a 16-bit direction index), else null.
    void* argument = nullptr;
};

class cnSpiritAi {
public:
    // Reads nothing from the definition; each kind reads its own parameters.
    cnSpiritAi(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    // Copies every field, the spirit included; subscriptions are not copied.
    cnSpiritAi(const cnSpiritAi& other) = default;
    cnSpiritAi& operator=(const cnSpiritAi& other) = delete;
    // Ends every subscription this behaviour made on the spirit router.
    virtual ~cnSpiritAi();

    // Non-zero makes the spirit's update or step answer true.
    virtual std::int32_t update(iSpiritWorldContext* context, float dt);
    virtual std::int32_t step(iSpiritWorldContext* context, float dt);
    virtual void draw_overlay(const cVector2D<double>&, const cColor&) {}
    virtual void draw_pass(const cVector2D<double>&, std::int32_t) {}
    virtual std::shared_ptr<cnSpiritAi> clone() const = 0;
    virtual const char* get_name() const = 0;
    virtual void on_attach() {}
    virtual void on_detach() {}
    virtual void on_position_set(const cVector2D<double>&) {}

    cnSpirit* get_spirit() const { return _spirit; }
    cModuleHobbin* get_platform() const { return _platform; }
    bool is_finished() const { return _finished; }
    void set_finished(bool finished) { _finished = finished; }

    // Delivered to the subscriptions of the payload's target only; nothing without a target.
    void send(std::uint64_t id, cnSpiritMessageData* payload) const;
    void send(const std::string& name, cnSpiritMessageData* payload) const;
    // Delivered to every subscriber of the id.
    void broadcast(std::uint64_t id, void* payload) const { broadcast(id, this, payload); }
    void broadcast(const std::string& name, void* payload) const;
    static void broadcast(std::uint64_t id, const cnSpiritAi* sender, void* payload);
    static void broadcast(const std::string& name, const cnSpiritAi* sender, void* payload);

protected:
    friend class cnSpirit;

    // While set the owning spirit's update and step answer true.
    bool _finished = false;
    cModuleHobbin* _platform;
    // Null for prototypes; set by the spirit before on_attach.
    cnSpirit* _spirit;
};

}  // namespace Ivra::Nira
