#include "map/obj_get_RP.hpp"

#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "map/obj_castle.hpp"
#include "map/obj_draw_attacks.hpp"
#include "map/obj_rp.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr size_t kRallyPointFields = 7;

enum Timer { kApply = 0, kRetry = 1 };

}  // namespace

void obj_get_RP::on_create() {
    getAllRP = post_request(proto::Ep::getAllRP, {});
}

// Until an answer comes the map works without the points, the castles and the marches; one lost
// request must not hide them for the whole visit, so it is asked again.
void obj_get_RP::on_http(const eng::HttpReply& r) {
    if (!getAllRP.is(r)) return;
    getAllRP.clear();
    if (r.status != 0 || is_no_connection(r.text)) {
        set_timer(kRetry, kRetryDelay);
        return;
    }
    allRP = r.text;
    game().create<obj_draw_attacks>(0, 0);
    make_castles();
    set_timer(kApply, kApplyDelay);
}

void obj_get_RP::on_timer(int k) {
    if (k == kRetry) {
        getAllRP = post_request(proto::Ep::getAllRP, {});
        return;
    }
    if (k != kApply) return;
    for (const auto& fields : proto::split_pipe_comma(allRP)) apply_rally_point(fields);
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
