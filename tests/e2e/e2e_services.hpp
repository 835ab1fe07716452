// The services a headless end-to-end run uses besides the real transport: the desktop ones.
#pragma once

#include <string>

#include "engine/services/clock.hpp"
#include "engine/services/fake_platform.hpp"
#include "engine/services/ini_file.hpp"
#include "engine/services/os.hpp"
#include "engine/services/random.hpp"

namespace kve2e {

struct DesktopServices {
    explicit DesktopServices(const std::string& home) : settings_(home + "/Korvandel.ini") {}
    eng::Services services() {
        eng::Services s;
        s.settings = &settings_;
        s.clock = &clock_;
        s.random = &random_;
        s.os = &os_;
        s.platform = &platform_;
        return s;
    }
    eng::Settings& settings() { return settings_; }

  private:
    eng::IniFile settings_;
    eng::SystemClock clock_;
    eng::SeededRandom random_{20240307};
    eng::DesktopOs os_;
    eng::FakePlatform platform_;  // nothing on the start screen shows ads
};

}  // namespace kve2e
