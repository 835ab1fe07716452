// Which system the game believes it runs on: the desktop unless a flag or a test says phone.
#pragma once

#include "engine/services/services.hpp"

namespace eng {

class DesktopOs : public Os {
  public:
    explicit DesktopOs(OsKind kind = OsKind::Desktop) : kind_(kind) {}
    OsKind kind() override { return kind_; }
    void set_kind(OsKind k) { kind_ = k; }

  private:
    OsKind kind_;
};

}  // namespace eng
