// Whether the question dialog stands. Until the dialog lands no dialog ever stands; its object will
// answer here.
#pragma once

namespace kv {

bool question_dialog_open();

}  // namespace kv
