// Errors of schema documents and schema building.
#pragma once

#include <string>

#include "util/message_exception.h"

namespace Ivra {

class exDuplicateField : public exMessageException {
public:
    using exMessageException::exMessageException;
};

class exMalformedSchema : public exMessageException {
public:
    explicit exMalformedSchema(const std::string& message) : exMessageException("Malformed schema: " + message) {}
};

}  // namespace Ivra
