#include "core/question_dialog.hpp"

namespace kv {

bool question_dialog_open() {
    return false;
}

}  // namespace kv
