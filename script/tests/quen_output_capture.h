// cOutputCapture: what is printed on the standard output while it lives (console_print).
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace Ivra::test {

class cOutputCapture {
 public:
  cOutputCapture() : _old(std::cout.rdbuf(_text.rdbuf())) {}
  ~cOutputCapture() { std::cout.rdbuf(_old); }
  cOutputCapture(const cOutputCapture&) = delete;
  cOutputCapture& operator=(const cOutputCapture&) = delete;
  std::string text() const { return _text.str(); }

 private:
  std::ostringstream _text;
  std::streambuf* _old;
};

}  // namespace Ivra::test
