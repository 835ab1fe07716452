/*
 * Tries the clipboard when SDL video is up, and turns to the file when it is not or the copy
 * fails; dialogs may be null.
 */
#include "engine/services/share.hpp"

#include <SDL.h>

namespace eng {

void DesktopShare::share(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) {
        if (dialogs_) dialogs_->show_message("Copied to the clipboard");
        return;
    }
    if (files_ && files_->write(kFileName, text)) {
        if (dialogs_) dialogs_->show_message("Saved to " + files_->path(kFileName));
    }
}

}  // namespace eng
