/*
 * Overrides an environment variable and puts the earlier state back through the same helper.
 */
#include "EnvironmentVariable.h"

#include <cstdlib>

namespace zelvaro {

EnvironmentVariable::EnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Must be read before apply() overwrites it. A variable that was unset leaves previous_ empty,
    // so the destructor unsets it again.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    apply(name_, value);
}

EnvironmentVariable::~EnvironmentVariable() { apply(name_, previous_); }

void EnvironmentVariable::apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace zelvaro
