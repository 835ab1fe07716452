// Whether a modal dialog stands: the question dialog or the leave-the-game dialog.
#pragma once

namespace kv {

// Live ones only: a dialog frozen under the pause does not count.
bool question_dialog_open();

}  // namespace kv
