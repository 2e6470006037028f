#pragma once

namespace zelvaro {

// Whether an X server answers on $DISPLAY: connects and disconnects at once. For asking before
// Qt starts, since Qt ends the process with a long diagnostic when it cannot connect.
bool xDisplayAnswers();

}  // namespace zelvaro
