// The way from the battle field back to the main page, which is rebuilt in the same room.
#pragma once

namespace kv {

// Destroys every instance, then puts up a fresh notification listener and the main page's builder.
void rebuild_main_page();

}  // namespace kv
