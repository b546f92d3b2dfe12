#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Vesk {

/// A bad argument: `what()` is the message, `ParamName()` the parameter it concerns.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), m_paramName(std::move(paramName)) {}

  const std::string& ParamName() const { return m_paramName; }

 private:
  std::string m_paramName;
};

}  // namespace Vesk
