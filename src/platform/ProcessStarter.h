#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvaro {

// Starts programs that outlive Zelvaro; tests record the requests instead.
class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `program` with `arguments`, each passed as one argument as it stands. The
    // error's description on failure, none on success.
    virtual std::optional<std::string> startDetached(const std::string& program,
                                                     const std::vector<std::string>& arguments) = 0;
};

}  // namespace zelvaro
