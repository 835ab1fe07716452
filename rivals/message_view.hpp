// A view of message records 40 pixels apart, the last at the bottom, dragged down to bring the earlier
// ones in: the base of a private conversation and of the alliance board, which differ only in their
// band, their drag reach and the caption of a received record.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

struct MessageRow;

class MessageView : public eng::Instance {
  public:
    static constexpr const char* kLoadingText = "Loading Messages";
    static constexpr const char* kNoConnectionText = "Please check your internet connection...";
    static constexpr const char* kEmptyText = "No Messages Available yet!";
    static constexpr double kRowHeight = 40;
    static constexpr int kFullScreenRows = 10;
    static constexpr double kCaptionDy = -8, kMargin = 10;

    struct Layout {
        double top;               // added to every record's height
        double band_top;          // drawn only below this height (strictly); no limit when negative infinite
        double band_bottom;       // drawn only above the screen height less this
        double drag_reach;        // the drag offset goes from 0 to the scroll range plus this
        bool sender_on_received;  // a received record's caption starts with its sender's name and ": "
        double received_caption_scale;
    };

    std::string status = kLoadingText;  // shown while there is nothing to draw
    std::string messages;               // the latest good reply; "" at creation and after a failed one
    double ConversationScroll = 0;      // the drag offset
    bool dragging = false;
    double drag_start = 0;  // the finger's height less the drag offset when the drag began

    // 40 for every record beyond nine after the first, at least 0.
    double scroll_range() const;
    // The height of record i as drawn now.
    double record_height(int i) const;
    // Whether record i's height lies in the band (its fields are tested apart).
    bool in_band(double h) const;

    void on_global_press() override;
    void on_global_release() override;
    void on_step() override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;

  protected:
    explicit MessageView(Layout layout) : layout_(layout) {}
    // Takes a reply to the view's latest poll: true when it brought messages.
    bool take_reply(const std::string& text);

  private:
    void draw_record(const MessageRow& row, double h) const;
    Layout layout_;
};

}  // namespace kv
