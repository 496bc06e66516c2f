// exQuen::cPendingMessage: the parts of an exception message, composed into its text
// once, on the first read, from any thread.
#pragma once

#include <mutex>
#include <string>

#include "values/quen_exception.h"

namespace Ivra {

class exQuen::cPendingMessage {
 public:
  virtual ~cPendingMessage() = default;

  const std::string& text() const noexcept {
    std::call_once(_once, [this] { _text = compose(); });
    return _text;
  }

 private:
  // Reads only what the message holds: the parts are taken at the raise.
  virtual std::string compose() const = 0;

  mutable std::once_flag _once;
  mutable std::string _text;
};

}  // namespace Ivra
