// cQuenVar: the base of every script value, its property definitions and the
// creation of values from data values.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "values/quen_types.h"
#include "values/quen_visited.h"

namespace Ivra {

class cDovValue;

class cQuenVar : public std::enable_shared_from_this<cQuenVar> {
 public:
  // One script-visible property of a value type: a field of the held native value.
  struct InternalPropertyDef {
    using tAccessor = void* (*)(cQuenVar& host);
    InternalPropertyDef() = default;
    InternalPropertyDef(uint32_t type_id, int64_t offset, bool writable)
        : type_id(type_id), offset(offset), writable(writable) {}
    InternalPropertyDef(uint32_t type_id, tAccessor accessor, bool writable)
        : type_id(type_id), accessor(accessor), writable(writable) {}
    // The address of the property inside the host's held value.
    void* get_pvalue(cQuenVar& host) const;

    uint32_t type_id = 0;
    int64_t offset = 0;
    tAccessor accessor = nullptr;
    bool writable = false;
  };

  // Base of cQuenFunction; lets a running function keep itself alive.
  class FunctionParent : public std::enable_shared_from_this<FunctionParent> {
   public:
    virtual ~FunctionParent() = default;
  };

  // Any value: the Wildcard type.
  static constexpr uint32_t VarTypeId = quen_type_wildcard;
  static const std::string TypeName;

  // Most values have no constraints: an empty list is not copied.
  cQuenVar(int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _scope_depth(scope_depth), _flags(flags) {
    if (!constraints.empty()) extras().constraints = constraints;
  }
  cQuenVar(const cQuenVar&) = delete;
  cQuenVar& operator=(const cQuenVar&) = delete;
  virtual ~cQuenVar() = default;

  virtual bool is_null() const = 0;
  virtual bool equals(const tQuenVarPtr& other) const = 0;
  virtual uint32_t get_type_id() const = 0;
  virtual const std::string& get_type_name() const = 0;
  virtual cDovValue to_dov() const = 0;
  virtual std::string to_string() const = 0;
  virtual void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) = 0;
  virtual bool is_container() const { return false; }
  virtual tQuenVarList get_elements(cQuenContextStated& context);
  virtual void* get_pvalue() = 0;
  virtual void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) = 0;
  virtual tQuenVarPtr find_function(cQuenContextStated& context, std::span<const uint32_t> argument_types);
  virtual tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) = 0;
  virtual void serialize(cQuenContextStated& context, std::ostream& stream) = 0;
  virtual void deserialize(cQuenContextStated& context, std::istream& stream) = 0;
  virtual std::string describe_type_parameters(cQuenContextStated& context) const;
  virtual std::string describe_summary(cQuenContextStated& context) const;
  virtual std::string describe_content(cQuenContextStated& context) const;
  virtual std::vector<cQuenVar*> get_children() const;
  virtual std::map<std::string, cQuenVar*> get_named_children() const;
  virtual bool is_expandable() const { return false; }

  // True when this value holds, directly, through elements or through the owner it
  // keeps alive, the value `target`; containers use it to refuse cycles.
  virtual bool reaches(const cQuenVar* target, cQuenVisited& visited, int depth) const;

  uint32_t& get_flags() { return _flags; }
  uint32_t get_flags() const { return _flags; }
  int32_t& get_scope_depth() { return _scope_depth; }
  int32_t get_scope_depth() const { return _scope_depth; }
  const tQuenConstraints& get_constraints() const { return _extras ? _extras->constraints : no_constraints; }
  const std::string& get_description() const { return _extras ? _extras->description : no_description; }
  void set_description(const std::string& text) { extras().description = text; }
  bool is_mutable() const { return (_flags & VF_MUTABLE) != 0; }
  bool is_reference() const { return (_flags & VF_REFERENCE) != 0; }
  bool is_external() const { return (_flags & VF_EXTERNAL) != 0; }

  // The value that owns the storage this value reads: itself when it holds its own,
  // else the value it was bound to (kept alive by this one).
  tQuenVarPtr get_storage_owner();
  // The same, for a look that keeps nothing (no holder copied).
  const cQuenVar& storage_owner() const { return _owner ? *_owner : *this; }
  const tQuenVarPtr& get_owner() const { return _owner; }

  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                     int32_t scope_depth);

 protected:
  void set_owner(tQuenVarPtr owner) { _owner = std::move(owner); }

 private:
  int32_t _scope_depth;
  uint32_t _flags;
  // What few values have: one pointer keeps the many short-lived ones (and every
  // container element) light.
  struct cExtras {
    std::string description;
    tQuenConstraints constraints;
  };
  cExtras& extras() {
    if (!_extras) _extras = std::make_unique<cExtras>();
    return *_extras;
  }
  static const std::string no_description;
  static const tQuenConstraints no_constraints;
  std::unique_ptr<cExtras> _extras;
  tQuenVarPtr _owner;  // keeps borrowed storage (reference, property) alive
};

// A property of `host` as a new value bound to the host's field: a reference,
// external when the host is, mutable when writable and the host is mutable.
tQuenVarPtr quen_make_property_value(cQuenContextStated& context, const tQuenVarPtr& host,
                                     const cQuenVar::InternalPropertyDef& definition);

// Refuses a new link from `from` to `to` (an element stored, a reference bound) when
// `to` already reaches `from`: the link would close a shared-pointer cycle. Also
// refuses nesting deeper than the limit.
void quen_check_link(cQuenContextStated& context, const cQuenVar& from, const cQuenVar& to);
// The test of quen_check_link: true when the link would be refused. A plain value
// that nothing owns reaches only itself, which is answered inline.
bool quen_link_refused_walk(const cQuenVar& from, const cQuenVar& to);
inline bool quen_link_refused(const cQuenVar& from, const cQuenVar& to) {
  if (!to.get_owner() && !to.is_container()) return &to == &from;
  return quen_link_refused_walk(from, to);
}
// The same for storing `element` into the storage that `container` reads.
void quen_check_insert(cQuenContextStated& context, cQuenVar& container, const cQuenVar& element);

// Escapes & < > " for HTML text.
std::string quen_html_escape(const std::string& text);

// Counts the depth of the recursive walks (text, data, clone, stream) on this thread.
class cQuenNestingGuard {
 public:
  cQuenNestingGuard();
  ~cQuenNestingGuard();
  cQuenNestingGuard(const cQuenNestingGuard&) = delete;
  cQuenNestingGuard& operator=(const cQuenNestingGuard&) = delete;
  bool exceeded() const;
  // Throws std::runtime_error when exceeded (for walks that have no context).
  void require(const char* what) const;
  // Throws exQuenInvalidType when exceeded.
  void require(cQuenContextStated& context, const char* what) const;
};

// True when the value is a C (a class of one type id); its dynamic type answers for
// the common case without a virtual call.
template <class C>
[[gnu::always_inline]] inline bool quen_is(const cQuenVar& value) {
  return &typeid(value) == &typeid(C) || value.get_type_id() == C::VarTypeId;
}

}  // namespace Ivra
