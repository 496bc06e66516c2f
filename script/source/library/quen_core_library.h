// Registration of the core library into a freshly reset context.
#pragma once

namespace Ivra {

class cQuenContextStated;
class cQuenFunction;

// The twelve core value types, in their registration order.
void register_core_types(cQuenContextStated& context);
// The whole core library: the core types, then the bound core functions and
// operators. The context's reset calls it.
void register_core_library(cQuenContextStated& context);
// True for the core body of "." over a Dictionary and a String, whose key read a
// property site may do itself.
bool quen_is_core_dictionary_text_read(const cQuenFunction& function);
// True for the core body of "." over a Dictionary and an Integer, a Real or a String.
bool quen_is_core_dictionary_read(const cQuenFunction& function);
// True for the core body of "." over an Array and an Integer, whose element read a
// site may do itself.
bool quen_is_core_array_read(const cQuenFunction& function);

}  // namespace Ivra
