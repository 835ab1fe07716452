// Tells the start-up which objects make the main page: its battle button and its story text panel.
#pragma once

namespace kv {

void register_main_page_parts();

}  // namespace kv
