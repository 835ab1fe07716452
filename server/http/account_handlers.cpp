// E-mail registration and log-in; a log-in on a new device waits for the mailed link.
#include <nlohmann/json.hpp>

#include "server/http/request_context.hpp"
#include "server/rules/validate.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr const char* kLinkSent =
    "My Lord, we sent a confirmation link to your Email.#Open it, then log in again on this device.";
constexpr std::int64_t kHourMs = 3'600'000;

// The callers fill either pid or msg: a pid means the device is logged in, a msg means it has to
// wait for the link. ordered_json keeps the fields in the order they are set.
Reply login_answer(const std::string& pid, const std::string& msg, const std::string& email) {
    nlohmann::ordered_json j;
    j["resp"] = "OK";
    j["pid"] = pid;
    j["msg"] = msg;
    j["email"] = email;
    return Reply{compact_json(j)};
}

// Sets the address of the player the caller may act as. The check for another holder and the write
// share one transaction, so the check still holds when the address is stored.
Reply save_registration(RequestContext& ctx) {
    auto email = normalize_email(ctx.get("email"));
    const std::string& pid = ctx.get("pid");
    if (!email) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto p = act_as(ctx, tx, pid);
        if (!p) return false;
        auto holder = tx.player_by_email(*email);
        if (holder && holder->id != pid) return false;  // somebody else's address
        // Registering the same address again passes, and a different one replaces the old.
        p->email = *email;
        tx.put_player(*p);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

MailMessage link_mail(const std::string& to, const std::string& link, int hours) {
    MailMessage m;
    m.to = to;
    m.subject = "Korvandel: confirm your log-in";
    m.body =
        "My Lord,\r\n\r\n"
        "someone asked to play your Korvandel account on another device. If it was you, open this "
        "link:\r\n\r\n" +
        link +
        "\r\n\r\n"
        "then log in again on that device. The link works once, for " +
        std::to_string(hours) +
        " hours.\r\n"
        "If it was not you, ignore this mail: nothing changes.\r\n";
    return m;
}

// Carries the same subject as link_mail and no link, since there is no account to bind a device
// to.
MailMessage no_account_mail(const std::string& to) {
    MailMessage m;
    m.to = to;
    m.subject = "Korvandel: confirm your log-in";
    m.body =
        "My Lord,\r\n\r\n"
        "someone asked to play Korvandel with this address on a device, but no account is registered "
        "with it. Register the address in the game first (Email on the start screen), then log in.\r\n"
        "If it was not you, ignore this mail: nothing changes.\r\n";
    return m;
}

// A device whose key already owns the account gets its pid at once; for others the two mail limits
// are checked, then a mail goes out. A caller without a key is refused, because the link binds
// that key to the player. A throttled call returns true and leaves the answer as prepared, so it
// reads the same as one that sent a mail.
Reply override_player(RequestContext& ctx) {
    auto email = normalize_email(ctx.get("email"));
    if (!email || !ctx.keyed()) return ctx.refuse();
    const ServerConfig& cfg = ctx.server.cfg;
    const std::int64_t gap = std::int64_t{cfg.login_mail_gap_minutes} * 60'000;
    // Registered or not, the caller reads the same words: only the mail tells the address's owner.
    Reply answer = login_answer("", kLinkSent, *email);
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto p = tx.player_by_email(*email);
        if (p && tx.key_owns(ctx.key.hash, p->id)) {
            answer = login_answer(p->id, "", *email);
            return true;
        }
        // One mail per device and gap: repeated log-ins must not flood the owner's inbox.
        if (p) {
            auto last = tx.newest_login_link(p->id, ctx.key.hash);
            // An unused link that has not expired and is younger than the gap still waits in the
            // inbox. With a gap of 10 minutes, one sent 9 minutes ago holds back a new mail and
            // one sent 10 minutes ago does not.
            if (last && !last->used && last->expires_ms > ctx.now_ms && ctx.now_ms - last->sent_ms < gap)
                return true;
        }
        // Nor may fresh keys: per address too, one a gap and a few a day.
        const std::string to = sha256_hex(*email);
        // A gap of 0 switches off the first test, while the daily limit stays. The day is the last
        // 24 hours, not a calendar day: with a limit of 5, a sixth mail in that span is not sent.
        if ((gap > 0 && tx.login_mails_to(to, ctx.now_ms - gap + 1) > 0) ||
            tx.login_mails_to(to, ctx.now_ms - 24 * kHourMs + 1) >= cfg.login_mails_per_day)
            return true;
        // Noted before the accounts are told apart, so an address without one uses up its
        // allowance in the same way.
        tx.note_login_mail(to, ctx.now_ms);
        if (!p) return ctx.server.mailer.send(no_account_mail(*email));
        tx.drop_expired_login_links(ctx.now_ms);
        std::string token = random_hex(32);
        LoginLink l;
        // Storage gets the hash and the mail gets the token, so a stored link cannot be turned
        // back into one that opens.
        l.token_hash = sha256_hex(token);
        l.player_id = p->id;
        l.key_hash = ctx.key.hash;
        l.sent_ms = ctx.now_ms;
        // kHourMs is 64 bits wide, so the product is too: 24 hours give 86,400,000 ms.
        l.expires_ms = ctx.now_ms + cfg.login_link_hours * kHourMs;
        tx.put_login_link(l);
        std::string link = ctx.server.public_url + std::string(kConfirmLoginPath) + "?token=" + token;
        // Without the mail the link is useless: keep nothing.
        return ctx.server.mailer.send(link_mail(*email, link, cfg.login_link_hours));
    });
    // A mailer that reports failure makes the write false, and the caller is refused instead of
    // being told to look for a mail.
    return ok ? answer : ctx.refuse();
}

// The form of a token: 64 lower-case hex digits. Other input is turned away before storage is
// asked, and a text that passes needs no escaping in HTML.
bool hex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

namespace {

// One text for malformed, unknown, used and expired links, so the reply does not tell which it
// was.
const char* const kLinkInvalid = "Korvandel: this link is not valid (any more).\n";

// A link that opening would still confirm.
bool link_usable(ServerParts& s, std::string_view token, std::int64_t now) {
    bool usable = false;
    if (!hex64(token)) return false;
    s.storage.read([&](StorageTx& tx) {
        auto l = tx.login_link(sha256_hex(token));
        // A link ends at expires_ms itself: when now equals it, the link is already too old, as in
        // confirm_login.
        usable = l && !l->used && l->expires_ms > now;
    });
    return usable;
}

}  // namespace

// Shows a form and changes nothing, so a mail program that merely opens the link does not use it
// up. The button posts the token on.
Reply confirm_login_page(ServerParts& s, std::string_view token) {
    if (!link_usable(s, token, s.clock.now_ms())) return Reply{kLinkInvalid, 404};
    // The token is 64 hex digits by now, so it goes into the page as it stands.
    return Reply{
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Korvandel</title></head><body>\n"
        "<p>Korvandel: let this device play your account, my Lord?</p>\n"
        "<form method=\"post\" action=\"" +
        std::string(kConfirmLoginPath) + "\"><input type=\"hidden\" name=\"token\" value=\"" +
        std::string(token) +
        "\"><button type=\"submit\">Confirm</button></form>\n"
        "<p>If you did not ask for it, close this page: nothing changes.</p>\n</body></html>\n"};
}

// Tests the link again inside the write, because it may have been used or have expired since the
// page was shown. Binding the key and marking the link used belong to the same transaction, which
// makes it work once.
Reply confirm_login(ServerParts& s, std::string_view token) {
    const std::int64_t now = s.clock.now_ms();
    bool ok = hex64(token) && s.storage.write([&](StorageTx& tx) {
        auto l = tx.login_link(sha256_hex(token));
        if (!l || l->used || l->expires_ms <= now) return false;
        // The key bound is that of the device which asked for the link, not of the browser that
        // opens it, so the mail can be read anywhere.
        tx.bind_key(l->key_hash, l->player_id, now);
        l->used = true;
        tx.put_login_link(*l);
        return true;
    });
    if (ok)
        return Reply{
            "Korvandel: your device is now linked to your account. Log in again in the game, my Lord.\n"};
    return Reply{kLinkInvalid, 404};
}

// The two confirmation functions take ServerParts and a token instead of a RequestContext, so they
// are not entered here.
void add_account_handlers(HandlerTable& t) {
    t[Ep::saveRegistration] = save_registration;
    t[Ep::overridePlayer] = override_player;
}

}  // namespace kvs
