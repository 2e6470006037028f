#pragma once

#include "platform/ProcessStarter.h"

namespace zelvaro {

// Detached processes through QProcess.
class QtProcessStarter : public ProcessStarter {
  public:
    std::optional<std::string> startDetached(const std::string& program,
                                             const std::vector<std::string>& arguments) override;
};

}  // namespace zelvaro
