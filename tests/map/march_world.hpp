// The world map loaded to "Ready", for the scenarios after it: the rally-point list, the march layer, the
// castles and what the last frame drew of them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/draw.hpp"
#include "map/obj_get_RP.hpp"
#include "map_world.hpp"

namespace maptest {

struct ReadyMap : MapWorld {
    // On the map, every region read, the rally-point loader asking.
    void load_to_ready() {
        enter_map();
        load_all();
        run(1);
    }
    // Answers the rally-point list; the layer and the castles come with it.
    bool answer_rally_points(const std::string& text) {
        const eng::FakeRequest* r = http.last_to("getAllRP.php");
        return r && !r->answered && http.answer(r->handle, text);
    }
    // Answers the latest request to url_part.
    bool answer_last(const std::string& url_part, const std::string& text) {
        const eng::FakeRequest* r = http.last_to(url_part);
        return r && !r->answered && http.answer(r->handle, text);
    }
    // After first frames, the latest poll to url_part; once then more frames have sent a newer one, its
    // handle, else -1 (which no answer takes).
    int replaced_poll(const std::string& url_part, int first, int then) {
        run(first);
        const int older = http.last_to(url_part)->handle;
        run(then);
        return http.last_to(url_part)->handle != older ? older : -1;
    }
    // The last frame's commands of one kind in the world (not on the screen layer), in drawing order.
    std::vector<const eng::DrawCmd*> drawn(eng::DrawKind kind) {
        std::vector<const eng::DrawCmd*> out;
        for (const eng::DrawCmd& c : world.frame().list.cmds)
            if (c.kind == kind && !c.gui) out.push_back(&c);
        return out;
    }
    // The frames, counted from now, at which requests to url_part went out over the next n frames.
    std::vector<int> request_frames(const std::string& url_part, int n) {
        std::vector<int> out;
        int seen = http.count_to(url_part);
        for (int f = 1; f <= n; ++f) {
            run(1);
            for (int now = http.count_to(url_part); seen < now; ++seen) out.push_back(f);
        }
        return out;
    }
};

// The gaps between successive frames.
inline std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i] - frames[i - 1]);
    return out;
}

}  // namespace maptest
