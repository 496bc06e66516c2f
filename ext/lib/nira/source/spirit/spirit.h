// cnSpirit: the concrete 2D world entity joining a type, a behaviour and a view; its creation record.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/color.h"
#include "spirit/spirit_base.h"

namespace Ivra {
class cCamera2D;
}

namespace Ivra::Nira {

class cnSpiritAi;
class cnSpiritType;
class cnSpiritViewSprite;
class iSpiritViewNira;

struct cnSpiritParams {
    // Without a type.
    cnSpiritParams(cApplication* application, std::int32_t owner_tag, std::int32_t spirit_tag,
                   const cVector2D<double>& position, std::shared_ptr<iSpiritViewNira> view,
                   std::shared_ptr<cnSpiritAi> ai);
    // The view and behaviour are new clones of the type's prototypes.
    cnSpiritParams(cApplication* application, std::int32_t owner_tag, std::int32_t spirit_tag,
                   const cVector2D<double>& position, std::shared_ptr<cnSpiritType> type);

    cApplication* application;
    std::int32_t ownerTag;
    std::int32_t spiritTag;
    cVector2D<double> position;
    std::shared_ptr<cnSpiritType> type;
    std::shared_ptr<iSpiritViewNira> view;
    std::shared_ptr<cnSpiritAi> ai;
};

class cnSpirit : public _cnSpiritBase {
public:
    explicit cnSpirit(const cnSpiritParams& params);
    // Detaches the behaviour (it hears on_detach).
    ~cnSpirit() override;
    cnSpirit(const cnSpirit&) = delete;
    cnSpirit& operator=(const cnSpirit&) = delete;

    // Delivered only to the subscriptions of the attached behaviour.
    void on_message(const cMessage& message) override;
    // The type's radius, or (1, 1) without a type.
    cVector2D<double> get_radius() const override;
    void set_position(const cVector2D<double>& position) override;
    // The view animates first; a finished animation tells the behaviour "AnimationFinished".
    bool update(iSpiritWorldContext* context, float dt) override;
    bool step(iSpiritWorldContext* context, float dt) override;
    virtual void draw(const cCamera2D& camera, const cColor& tint, float scale);
    virtual void draw_pass(const cCamera2D& camera, std::int32_t pass, float scale);

    // The old behaviour hears on_detach, the new one on_attach once it knows its spirit.
    void set_ai(std::shared_ptr<cnSpiritAi> ai);
    void set_view(std::shared_ptr<iSpiritViewNira> view) { _view = std::move(view); }
    cnSpiritAi* get_ai() const { return _ai.get(); }
    iSpiritViewNira* get_view() const { return _view.get(); }
    cnSpiritViewSprite* get_sprite_view() const;
    cnSpiritType* get_type() const { return _type.get(); }

    // Elliptical test on the summed radii.
    bool overlaps(const cnSpirit* other) const;
    // This position against the other's hit box, the offset scaled.
    bool hits(const cnSpirit* other, float scale) const;

private:
    // The screen position, or nothing to draw; pushes the spirit's transform when there is.
    template <class Draw>
    void _draw(const cCamera2D& camera, float scale, Draw&& draw);

    std::shared_ptr<cnSpiritType> _type;
    std::shared_ptr<cnSpiritAi> _ai;
    std::shared_ptr<iSpiritViewNira> _view;
};

}  // namespace Ivra::Nira
