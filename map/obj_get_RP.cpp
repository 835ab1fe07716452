#include "map/obj_get_RP.hpp"

#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "map/obj_rp.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr size_t kRallyPointFields = 7;

}  // namespace

void obj_get_RP::on_create() {
    getAllRP = post_request(proto::Ep::getAllRP, {});
}

// A lost reply leaves the points as they were made: the map works without them.
void obj_get_RP::on_http(const eng::HttpReply& r) {
    if (!getAllRP.ok(r) || is_no_connection(r.text)) return;
    getAllRP.clear();
    list = r.text;
    set_timer(0, kApplyDelay);
}

void obj_get_RP::on_timer(int k) {
    if (k != 0) return;
    for (const auto& fields : proto::split_pipe_comma(list)) apply_rally_point(fields);
    destroy();
}

bool apply_rally_point(const std::vector<std::string>& f) {
    if (f.size() < kRallyPointFields) return false;
    long long alliance = 0, sp = 0, lvl = 0;
    double px = 0, py = 0;
    if (!eng::parse_int(f[1], &alliance) || !eng::parse_int(f[3], &sp) || !eng::parse_int(f[4], &lvl) ||
        !eng::parse_real(f[5], &px) || !eng::parse_real(f[6], &py))
        return false;
    for (obj_rp* p : eng::game().all<obj_rp>()) {
        if (p->RPID != f[0]) continue;
        p->allianceID = int(alliance);
        p->name = f[2];
        p->sp = sp;
        p->lvl = lvl;
        p->x = px;
        p->y = py;
        return true;
    }
    return false;
}

}  // namespace kv
