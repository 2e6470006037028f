#include "model/EngineFlags.h"

namespace zelvaro {

EngineFlags& EngineFlags::shared() {
    static EngineFlags flags;
    return flags;
}

}  // namespace zelvaro
