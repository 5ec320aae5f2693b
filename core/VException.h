#pragma once

#include <exception>
#include <string>

namespace Quorvanta {

// Root of the core's exception tree. Carries one fixed English message, returned by what().
// Only subclasses are thrown; they are thrown by value and caught by reference to a base.
class VException : public std::exception {
public:
  const char* what() const noexcept override;

protected:
  explicit VException(const char* message);

private:
  std::string message;
};

} // namespace Quorvanta
