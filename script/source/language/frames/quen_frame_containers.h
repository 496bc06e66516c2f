// Frames over containers: what element reads, element writes and member calls
// run in a frame need to know of the expressions the general path solves with a
// host (the index in brackets, a member call's arguments).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Ivra {

class cQuenContextStated;
class cQuenExpressionSolver;
class cQuenFunction;

// Appends to `names` the names that `solver`, solved with a host, reads as the
// host's properties first (names of its type's properties would read those); the
// parts of it that solve with a host of their own (an index, a member call's
// arguments) or with none (a unary operand) are left out. False when the
// expression means otherwise with a host than without one, whatever the host's
// type: a call by name (the host's members come first, and the callee runs with
// that host), `this`, or, as the whole index (`top`), a property read, whose object
// the host's property mode reads as nothing.
// With `callees`, a call by name is taken (not as the whole index): its name goes
// there, as the host's type must have no member of it, and its arguments are read
// as the rest; the call then runs with the host, as the general way runs it.
bool quen_frame_hosted_names(const cQuenExpressionSolver& solver, bool top, std::vector<std::string_view>& names,
                             std::vector<std::string_view>* callees = nullptr);

// True when objects of `type` have no property of any of `names`: an expression
// whose hosted names these are means the same with such a host as without one.
bool quen_frame_host_hides_none(cQuenContextStated& context, uint32_t type, std::span<const std::string_view> names);

// True when objects of `type` have no method of any of `names`.
bool quen_frame_host_has_no_methods(cQuenContextStated& context, uint32_t type, std::span<const std::string_view> names);

// The "." of an Array by an Integer when it is the core element read, for the
// current reset epoch (a frame then reads elements in place); else null.
std::shared_ptr<cQuenFunction> quen_frame_element_read(cQuenContextStated& context);

// True when the "." of a Dictionary by an Integer, a Real and a String is the core
// key read, for the current reset epoch: a frame then finds keys in place.
bool quen_frame_reads_keys(cQuenContextStated& context);

}  // namespace Ivra
