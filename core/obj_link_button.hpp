// The four link buttons of the start screen; each opens one page in the browser on release.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_link_button : public eng::Instance {
  public:
    void on_create() override;
    void on_release() override;

  protected:
    virtual int frame() const = 0;
    virtual std::string page() const = 0;
};

class obj_googlePlay : public obj_link_button {
    int frame() const override { return 0; }
    std::string page() const override;
};

class obj_itch : public obj_link_button {
    int frame() const override { return 1; }
    std::string page() const override;
};

class obj_gameJolt : public obj_link_button {
    int frame() const override { return 2; }
    std::string page() const override;
};

class obj_facebook : public obj_link_button {
    int frame() const override { return 3; }
    std::string page() const override;
};

}  // namespace kv
