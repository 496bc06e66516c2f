// exBrennResourceException: the exception of every asset and manifest failure.
#pragma once

#include "util/message_exception.h"

namespace Ivra {

class exBrennResourceException : public exMessageException {
public:
    using exMessageException::exMessageException;
};

}  // namespace Ivra
