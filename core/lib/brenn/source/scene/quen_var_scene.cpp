// cQuenVarScene: the Scene value's identity, assignment, clone and refusals, its properties and
// the registration of the type.
#include "scene/quen_var_scene.h"

#include <array>
#include <mutex>
#include <stdexcept>

#include "context/quen_context.h"
#include "library/quen_core_parts.h"
#include "dov_value.h"
#include "scene/scene_scripted.h"
#include "values/quen_exception.h"

namespace Ivra {

const std::string cQuenVarScene::TypeName = "Scene";

// A new value starts with an empty handle, so is_null() holds until set_scene, set_handle,
// set_from_variable or bind_to_property points it at a scene.
cQuenVarScene::cQuenVarScene(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                             const tQuenConstraints& constraints)
    : cQuenVar(scope_depth, flags, constraints) {}

// The temporary shared pointer from lock() ends with the return, so the raw pointer holds no claim
// on the scene. Callers use it at once and ask again later instead of storing it.
cSceneScripted* cQuenVarScene::get_scene() const {
    // The handle keeps no scene alive: expired means destroyed.
    return _scene.expired() ? nullptr : _scene.lock().get();
}

// Stores the scene's own weak handle rather than the pointer, which is how a later destruction
// becomes visible here. Passing null empties the value.
void cQuenVarScene::set_scene(const cSceneScripted* scene) { _scene = scene ? scene->get_handle() : std::weak_ptr<cSceneScripted>(); }
void cQuenVarScene::set_handle(std::weak_ptr<cSceneScripted> handle) { _scene = std::move(handle); }

// A value that was never bound and one whose scene was destroyed look the same here.
bool cQuenVarScene::is_null() const { return get_scene() == nullptr; }

// Identity, not content: two values are equal when they refer to the same scene object. Two null
// Scene values are equal as well, even if they once referred to different scenes.
bool cQuenVarScene::equals(const tQuenVarPtr& other) const {
    // The type id is compared before the cast, because static_cast would accept a value of another
    // type unchecked.
    return other && other->get_type_id() == VarTypeId &&
           static_cast<const cQuenVarScene&>(*other).get_scene() == get_scene();
}

cDovValue cQuenVarScene::to_dov() const { return cDovValue("[Scene]"); }
std::string cQuenVarScene::to_string() const { return "[Scene]"; }

// Rebinds this value to the scene of rvalue; the scene itself is not copied. rvalue must not be
// null, since its type is read first.
void cQuenVarScene::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
    if (rvalue->get_type_id() != VarTypeId)
        throw exQuenInvalidType(context, "Attempt to call set_from_variable for lValue type " + TypeName +
                                             " and rValue type " + rvalue->get_type_name());
    // The handle is copied without testing it, so assigning a null Scene value is allowed and
    // makes this one null too.
    _scene = static_cast<const cQuenVarScene&>(*rvalue)._scene;
}

// Yields the address of the scene, not of this value or its handle, and null once the scene is
// gone.
void* cQuenVarScene::get_pvalue() { return get_scene(); }

// The property's pointer is taken as the scene itself, so a definition bound here has to yield a
// cSceneScripted address.
void cQuenVarScene::bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) {
    set_scene(static_cast<const cSceneScripted*>(definition.get_pvalue(*host)));
}

tQuenVarPtr cQuenVarScene::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
    if (!allow_ref)
        throw exQuenInvalidType(context, "Attempt to apply an non-AllowRef clone to a reference variable type Scene");
    // The flags are built anew, not inherited: cloning the mutable, external value of
    // make_scene_variable with make_mutable false leaves VF_REFERENCE alone. Scope depth and
    // constraints do carry over.
    auto copy = std::make_shared<cQuenVarScene>(context, get_scope_depth(),
                                                VF_REFERENCE | (make_mutable ? VF_MUTABLE : VF_NONE),
                                                get_constraints());
    copy->_scene = _scene;
    return copy;
}

void cQuenVarScene::serialize(cQuenContextStated& context, std::ostream&) {
    throw exQuenInvalidType(context, "Attempt to call serialize targeting an scene type variable");
}

void cQuenVarScene::deserialize(cQuenContextStated& context, std::istream&) {
    throw exQuenInvalidType(context, "Attempt to call deserialize targeting an scene type variable");
}

namespace {

cSceneScripted& scene_of(cQuenVar& host) {
    // Property reads go through a live host: a null host was refused before.
    cSceneScripted* scene = static_cast<cQuenVarScene&>(host).get_scene();
    // Ends the property read with an error if the scene has been destroyed; the accessors below
    // can then take addresses inside it.
    if (!scene) throw std::runtime_error("Null Reference in this variable of type Scene");
    return *scene;
}

// Render-hook names are interned per process: a property accessor is a plain function, so the
// name it serves is found through its slot.
constexpr std::size_t hook_slot_count = 32;

// Fixed slots: a slot once filled never moves, so accessors read it without the lock.
struct cHookNames {
    std::mutex mutex;
    std::array<std::string, hook_slot_count> names;
    // Slots 0 to count - 1 are filled; the rest are still free.
    std::size_t count = 0;
};

cHookNames& hook_names() {
    static cHookNames names;
    return names;
}

// Returns the slot of a name, giving it the next free one on first sight. With "a" in slot 0 and
// "b" in slot 1, asking for "a" again returns 0, and a new "c" gets 2.
std::size_t hook_slot(const std::string& name) {
    cHookNames& table = hook_names();
    const std::lock_guard lock(table.mutex);
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.names[i] == name) return i;
    // Tested only after the search, so names already known still resolve when all 32 slots are
    // taken; a 33rd distinct name throws.
    if (table.count == hook_slot_count)
        throw std::runtime_error("More than " + std::to_string(hook_slot_count) + " render-hook names in one program");
    table.names[table.count] = name;
    return table.count++;
}

// One plain function per slot number. It looks the slot's name up in the host's own scene, so
// scenes that share a hook name share the accessor but not the function.
template <std::size_t I>
void* hook_accessor(cQuenVar& host) {
    return &scene_of(host).render_hook_functions()[hook_names().names[I]];
}

template <std::size_t... I>
constexpr std::array<cQuenVar::InternalPropertyDef::tAccessor, sizeof...(I)> make_hook_accessors(
    std::index_sequence<I...>) {
    return {&hook_accessor<I>...};
}

constexpr auto hook_accessors = make_hook_accessors(std::make_index_sequence<hook_slot_count>());

void* on_open_accessor(cQuenVar& host) { return &scene_of(host).on_open_function(); }
void* on_close_accessor(cQuenVar& host) { return &scene_of(host).on_close_function(); }
void* on_update_accessor(cQuenVar& host) { return &scene_of(host).on_update_function(); }

// The scene whose properties register_scene_type's table builder reads.
thread_local cSceneScripted* registering_scene = nullptr;

}  // namespace

cQuenVarScene::tProperties cQuenVarScene::register_properties(cQuenContextStated&, cSceneScripted& scene) {
    tProperties properties;
    properties["on_open"] = InternalPropertyDef(quen_type_function, &on_open_accessor, true);
    properties["on_close"] = InternalPropertyDef(quen_type_function, &on_close_accessor, true);
    properties["on_update"] = InternalPropertyDef(quen_type_function, &on_update_accessor, true);
    // Names are taken as they stand now, so hooks have to be in the scene before its type is
    // registered. A hook called "on_open" would replace the fixed entry above.
    for (const auto& entry : scene.render_hook_functions())
        properties[entry.first] = InternalPropertyDef(quen_type_function, hook_accessors[hook_slot(entry.first)], true);
    return properties;
}

void register_scene_type(cQuenContextStated& context, cSceneScripted& scene) {
    // The property builder below receives only a context, so the scene reaches it through this
    // thread-local. The builder therefore has to run on this thread before the function returns.
    registering_scene = &scene;
    struct cReset {
        // Clears the pointer on every way out, including when register_type throws on a taken
        // name.
        ~cReset() { registering_scene = nullptr; }
    } reset;
    context.register_type({cQuenVarScene::VarTypeId, cQuenVarScene::TypeName, cQuenVarScene::ConstraintCount,
                           [](cQuenContextStated& c, int32_t depth, uint32_t flags,
                              const tQuenConstraints& constraints) -> tQuenVarPtr {
                               return std::make_shared<cQuenVarScene>(c, depth, flags, constraints);
                           },
                           [](cQuenContextStated& c) { return cQuenVarScene::register_properties(c, *registering_scene); },
                           [](cQuenContextStated& c) { return cQuenVarScene::register_members(c); }, nullptr});
    quen_bind_assign<cQuenVarScene>(context);
}

std::shared_ptr<cQuenVarScene> make_scene_variable(cQuenContextStated& context, cSceneScripted& scene) {
    // Mutable and external (the scene lives outside the script values), so that its hook
    // properties are the scene's own and can be assigned ("this.on_update = ...").
    auto value = std::make_shared<cQuenVarScene>(context, -1, VF_MUTABLE | VF_EXTERNAL, tQuenConstraints());
    value->set_scene(&scene);
    return value;
}

}  // namespace Ivra
