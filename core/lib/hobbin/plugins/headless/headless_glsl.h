// Real shader compiles for the headless graphics: with the option "glsl" true, shader and
// program entries compile and link through Mesa in a surfaceless EGL context of the
// compatibility profile. libEGL is opened only then; without it the entries stay ids only.
#pragma once

#include <string>

namespace Ivra::headless {

// Opens libEGL and makes the context current on first use; false when there is none (why goes
// to *failure).
bool glsl_start(std::string* failure);
void glsl_stop();
// The context's shading-language version text.
std::string glsl_version();
// GL object names, 0 on failure with the driver's log in *log.
unsigned glsl_compile(bool vertex, const char* text, std::string* log);
unsigned glsl_link(unsigned vertex, unsigned fragment, std::string* log);
void glsl_delete_shader(unsigned shader);
void glsl_delete_program(unsigned program);

}  // namespace Ivra::headless
