// Banner control of the advertising service.
#pragma once

namespace kv {

void ad_show_banner(int setting = 1);
void ad_hide_banner();

}  // namespace kv
