// The main page: its controller and Go-to-battle button. Building it downloads the current village,
// puts up the text layer and the sound switch, builds the buttons after each download, asks for the
// warrior's name and leads into battle.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_GoToBattle : public eng::Instance {
  public:
    static constexpr double kX = 585, kY = 430;
    static constexpr int kFrameIdle = 2, kFramePressed = 3;
    static constexpr int kNamePromptFrames = 15;
    static constexpr int kNameRetryFrames = 5;

    static constexpr const char* kTrainingPrompt =
        "Congratulation Warrior for finishing your training! Please type your Name, it should be between 4 "
        "and "
        "10 characteres(Only Letters and numbers)!";
    static constexpr const char* kLordPrompt =
        "WARNING my Lord, other player will know you by the name written below. You can change your Nickname "
        "before clicking OK!";

    // The name prompt's own state.
    std::string msg;
    std::string name;  // the answer under test, apart from the warrior name it may become
    std::string randomName;

    void on_create() override;
    void on_timer(int k) override;
    void on_press() override;
    void on_release() override;
    void on_key_press(eng::Key k) override;

  private:
    void build_buttons();
    void ask_name();
};

// A name as the prompt keeps it: letters A-Z, a-z and digits only.
std::string letters_and_digits(const std::string& text);
// Characters of a text, counting each UTF-8 sequence once.
int text_length(const std::string& text);

// The room background of the battle field of a village ("" the main village).
int battle_background(const std::string& village);

}  // namespace kv
