// Generator of the start screen's art (PNG strips, frames left to right) into assets/core/.
#include "art_kit.hpp"

// A wide button of the start screen: the same wood and gold rim as the main page's buttons.
Canvas wide_button(int w, int h, C base) {
    Canvas c(w, h);
    c.round_rect(1, 3, w - 2, h - 1, 10, rgb(0x000000, 0.45), rgb(0x000000, 0.45));  // drop shadow
    c.round_rect(1, 1, w - 3, h - 3, 10, lighter(base, 0.3), darker(base, 0.35));
    c.frame_rect(1, 1, w - 3, h - 3, 10, 2.5, rgb(0xE0B050));
    c.line(12, 4.5, w - 14, 4.5, 1, rgb(0xFFFFFF, 0.18));  // sheen along the top
    return c;
}

// A rounded square for a link icon, in the colour of the page it opens.
Canvas tile(int s, C base) {
    Canvas c(s, s);
    c.round_rect(2, 4, s - 3, s - 1, 12, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
    c.round_rect(2, 2, s - 4, s - 4, 12, lighter(base, 0.3), darker(base, 0.35));
    c.frame_rect(2, 2, s - 4, s - 4, 12, 2.5, rgb(0xE0B050));
    return c;
}

int main(int argc, char** argv) {
    SDL_SetMainReady();
    if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) return 1;
    // Writes into the folder given, by default the source tree's assets/core/.
    const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string(KV_ASSETS_DIR) + "/core/";
    TTF_Font* big = F(15);
    TTF_Font* small = F(9);
    if (!big || !small) return 1;
    C ink = rgb(0xFFF4D8);
    bool ok = true;

    // ---- the start screen's buttons, 180 x 40: Start, Start for a newcomer, Register, Log in.
    // The player's address is written right of frame 0 by the game, so that frame carries no subtitle.
    {
        Strip s(180, 40, 4);
        for (int k = 0; k < 4; ++k) {
            const C base[4] = {rgb(0x3E7A2E), rgb(0x4E8A2A), rgb(0x8C6A2A), rgb(0x2A5A8C)};
            Canvas b = wide_button(180, 40, base[k]);
            const double ix = 24, iy = 18.5;  // icon centre, left of the text
            if (k < 2) {
                // play triangle in a gold disc
                b.disk(ix + 0.8, iy + 1, 11, rgb(0x000000, 0.4));
                b.disk(ix, iy, 11, rgb(0xE8B830));
                b.disk(ix, iy, 9, rgb(0xFFD75A));
                b.poly({{ix - 3.5, iy - 6}, {ix + 6, iy}, {ix - 3.5, iy + 6}}, darker(base[k], 0.3));
            } else if (k == 2) {
                // a quill over a sheet
                b.round_rect(ix - 9, iy - 10, ix + 6, iy + 10, 1.5, rgb(0xF4ECD8), rgb(0xD8CCB0));
                for (int i = 0; i < 3; ++i)
                    b.line(ix - 6, iy - 5 + 5 * i, ix + 3, iy - 5 + 5 * i, 1.1, rgb(0x7A6A5A));
                b.poly({{ix + 11, iy - 12}, {ix + 7, iy - 11}, {ix - 1, iy + 6}, {ix + 1, iy + 7}},
                       rgb(0xFFFFFF));
                b.line(ix + 9, iy - 10, ix, iy + 6.5, 0.9, rgb(0x8A7A6A));
            } else {
                // a key
                b.disk(ix - 5, iy, 7, rgb(0xE8B830));
                b.disk(ix - 5, iy, 3, darker(base[k], 0.2));
                b.line(ix + 1, iy, ix + 13, iy, 3.2, rgb(0xE8B830));
                b.line(ix + 9, iy, ix + 9, iy + 5, 2.4, rgb(0xE8B830));
                b.line(ix + 12.5, iy, ix + 12.5, iy + 4, 2.4, rgb(0xE8B830));
            }
            const double tx = 98;  // text centre, in the space right of the icon
            if (k == 0) {
                b.label(big, "START", tx, 19, ink);
            } else if (k == 1) {
                b.label(big, "START", tx, 14, ink);
                b.label(small, "New here? Play now", tx, 28, rgb(0xFFE890));
            } else if (k == 2) {
                b.label(big, "REGISTER", tx, 19, ink);
            } else {
                b.label(big, "LOG IN", tx, 19, ink);
            }
            s.c.paste(b, k * 180, 0);
        }
        ok = s.c.save(out + "start.png") && ok;
    }

    // ---- the four links, 64 x 64: app store, a game portal, a second portal, the community page.
    {
        Strip s(64, 64, 4);
        C white = rgb(0xF8F4EC);
        C shadow = rgb(0x000000, 0.35);
        // app store: a shopping bag carrying a play triangle
        {
            C base = rgb(0x2E8A5A);
            Canvas b = tile(64, base);
            b.round_rect(17, 25, 47, 50, 4, shadow, shadow);
            b.round_rect(16, 23, 46, 48, 4, white, rgb(0xD8D4CC));
            b.frame_rect(23, 12, 39, 30, 7, 2.6, white);
            b.round_rect(20, 23, 42, 25, 0, white, white);  // hides the handle's lower half
            b.poly({{26, 29}, {38, 36}, {26, 43}}, base);
            s.c.paste(b, 0, 0);
        }
        // first portal: a gamepad
        {
            C base = rgb(0xB83A3A);
            Canvas b = tile(64, base);
            auto pad = [&](double dx, double dy, C c) {
                b.round_rect(11 + dx, 22 + dy, 51 + dx, 42 + dy, 10, c, c);
                b.disk(17 + dx, 40 + dy, 7, c);
                b.disk(45 + dx, 40 + dy, 7, c);
            };
            pad(1, 1.5, shadow);
            pad(0, 0, white);
            b.round_rect(17, 29.5, 27, 32.5, 0.5, rgb(0x404040), rgb(0x404040));
            b.round_rect(20.5, 26, 23.5, 36, 0.5, rgb(0x404040), rgb(0x404040));
            b.disk(40, 29, 2.6, base);
            b.disk(45, 33, 2.6, rgb(0x3A6AB8));
            s.c.paste(b, 64, 0);
        }
        // second portal: a joystick
        {
            C base = rgb(0x6A3A9A);
            Canvas b = tile(64, base);
            b.round_rect(15, 40, 49, 51, 5, shadow, shadow);
            b.round_rect(14, 38, 48, 49, 5, white, rgb(0xC8C4BC));
            b.line(32, 40, 36, 20, 4, rgb(0x505050));
            b.disk(37, 18, 7.5, shadow);
            b.disk(36, 17, 7, rgb(0xE04040));
            b.disk(34, 15, 2.5, rgb(0xFF9090));
            b.disk(21, 43, 2.8, rgb(0xE8B830));
            s.c.paste(b, 128, 0);
        }
        // community page: three people
        {
            C base = rgb(0x3A5AA8);
            Canvas b = tile(64, base);
            auto person = [&](double cx, double top, double sc, C c) {
                b.disk(cx, top + 6 * sc, 6 * sc, c);
                b.round_rect(cx - 10 * sc, top + 14 * sc, cx + 10 * sc, top + 30 * sc, 8 * sc, c, c);
            };
            person(20, 17, 0.8, lighter(base, 0.45));
            person(44, 17, 0.8, lighter(base, 0.45));
            person(33, 13, 1.0, shadow);
            person(32, 12, 1.0, white);
            s.c.paste(b, 192, 0);
        }
        ok = s.c.save(out + "links.png") && ok;
    }
    return ok ? 0 : 1;
}
