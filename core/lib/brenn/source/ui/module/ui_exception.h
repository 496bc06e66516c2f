// exUiException: the exception of the interface code (layouts, widget trees, frames).
#pragma once

#include "util/message_exception.h"

namespace Ivra {

class exUiException : public exMessageException {
public:
    using exMessageException::exMessageException;
};

}  // namespace Ivra
