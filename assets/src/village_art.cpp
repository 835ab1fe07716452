// Generator of the main page's art (PNG strips, frames left to right) into assets/village/.
#include "art_kit.hpp"

// A square button: rim, gradient body, an icon drawn by the caller, the label at the bottom.
Canvas button(int w, int h, C base, TTF_Font* f, const std::string& label, bool pressed = false) {
    Canvas c(w, h);
    C b = pressed ? darker(base, 0.25) : base;
    c.round_rect(1, 2, w - 2, h - 1, 9, rgb(0x000000, 0.45), rgb(0x000000, 0.45));  // drop shadow
    c.round_rect(1, 1, w - 3, h - 3, 9, lighter(b, 0.25), darker(b, 0.3));
    c.frame_rect(1, 1, w - 3, h - 3, 9, 2, pressed ? darker(base, 0.6) : lighter(base, 0.5));
    if (!label.empty()) c.label(f, label, (w - 2) / 2.0, h - 13, rgb(0xFFF4D8));
    return c;
}

int main(int argc, char** argv) {
    SDL_SetMainReady();
    if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) return 1;
    // Writes into the folder given, by default the source tree's assets/village/.
    const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string(KV_ASSETS_DIR) + "/village/";
    TTF_Font* small = F(9);
    TTF_Font* mid = F(11);
    C ink = rgb(0xFFF4D8);
    C shade = rgb(0x000000, 0.55);

    // ---- the status panel: dark wood, a gold rim on top, the quiver beside the arrow count.
    {
        Canvas c(640, 100);
        c.round_rect(0, 0, 639, 99, 0, rgb(0x3A2A1C), rgb(0x1E150D));
        for (int i = 0; i < 6; ++i) c.line(0, 16.0 * i + 8, 639, 16.0 * i + 10, 1, rgb(0x000000, 0.12));
        c.round_rect(0, 0, 639, 3, 0, rgb(0xC9A14A), rgb(0x8A6A2A));
        c.round_rect(0, 4, 639, 5, 0, rgb(0x000000, 0.5), rgb(0x000000, 0.5));
        // quiver with three arrows, left of the count at (125, 410)
        double qx = 105, qy = 14;
        c.round_rect(qx - 5, qy + 8, qx + 5, qy + 36, 3, rgb(0x8B5A2B), rgb(0x5A3A1A));
        for (int k = -1; k <= 1; ++k) {
            double x = qx + 3 * k;
            c.line(x, qy + 10, x + 1.5 * k, qy - 2, 1.4, rgb(0xD8C8A0));
            c.poly({{x + 1.5 * k - 2.5, qy + 1}, {x + 1.5 * k + 2.5, qy + 1}, {x + 1.5 * k, qy - 5}},
                   rgb(0xC0C0C0));
        }
        // coin beside the gold, person beside the population, spear beside the spearmen
        c.disk(186, 58, 6, rgb(0xE8B830));
        c.disk(186, 58, 4, rgb(0xFFD75A));
        c.disk(321, 54, 3, rgb(0xD8C8A0));
        c.round_rect(317, 58, 325, 67, 3, rgb(0xD8C8A0), rgb(0xA89870));
        c.line(181, 36, 191, 14, 1.5, rgb(0xC8B890));
        c.poly({{189, 12}, {194, 14}, {193, 7}}, rgb(0xC0C0C0));
        c.save(out + "panel.png");
    }

    // ---- rank stars: k of five lit.
    {
        Strip s(90, 18, 6);
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 5; ++i) {
                double cx = k * 90 + 9 + 18 * i, cy = 9.5;
                s.c.star(cx + 0.8, cy + 0.8, 8.4, 3.5, rgb(0x000000, 0.5));
                s.c.star(cx, cy, 8, 3.3, i < k ? rgb(0xF2C230) : rgb(0x4A4A4A, 0.8));
                if (i < k) s.c.star(cx, cy - 0.5, 4, 1.7, rgb(0xFFE890));
            }
        s.c.save(out + "stars.png");
    }

    // ---- the hint pointer: a yellow arrow pointing right, in the right part of its frame, so that
    // drawn mirrored about its centre it stands left of its point and does not hide what lies there.
    {
        Strip s(48, 32, 4);
        const double bob[4] = {0, 2, 4, 2};
        for (int k = 0; k < 4; ++k) {
            double o = k * 48 - bob[k] - 4;
            std::vector<std::pair<double, double>> a = {{o + 22, 12}, {o + 36, 12}, {o + 36, 5}, {o + 50, 16},
                                                        {o + 36, 27}, {o + 36, 20}, {o + 22, 20}};
            std::vector<std::pair<double, double>> sh;
            for (auto p : a) sh.push_back({p.first + 1.2, p.second + 1.5});
            s.c.poly(sh, rgb(0x000000, 0.5));
            s.c.poly(a, rgb(0xF0E040));
            s.c.poly({{o + 24, 14}, {o + 36, 14}, {o + 36, 9}, {o + 45, 16}, {o + 24, 16}}, rgb(0xFFF8A0));
        }
        s.c.save(out + "pointer.png");
    }

    // ---- the sound switch: frame 0 muted, frame 1 sounding
    {
        Strip s(48, 48, 2);
        for (int k = 0; k < 2; ++k) {
            Canvas b(48, 48);
            C base = k ? rgb(0x3A6A9A) : rgb(0x606060);
            b.round_rect(1, 3, 46, 47, 10, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
            b.round_rect(1, 1, 45, 45, 10, lighter(base, 0.25), darker(base, 0.3));
            b.frame_rect(1, 1, 45, 45, 10, 2, lighter(base, 0.5));
            b.poly({{10, 18}, {17, 18}, {26, 10}, {26, 36}, {17, 28}, {10, 28}}, ink);
            if (k) {
                for (int r : {6, 11}) {
                    std::vector<std::pair<double, double>> arc;
                    for (int i = -5; i <= 5; ++i)
                        arc.push_back({27 + r * std::cos(i * 0.14), 23 + r * std::sin(i * 0.14)});
                    for (int i = 5; i >= -5; --i)
                        arc.push_back(
                            {27 + (r + 2.2) * std::cos(i * 0.14), 23 + (r + 2.2) * std::sin(i * 0.14)});
                    b.poly(arc, ink);
                }
            } else {
                b.line(30, 17, 40, 29, 2.6, rgb(0xE04040));
                b.line(40, 17, 30, 29, 2.6, rgb(0xE04040));
            }
            s.c.paste(b, k * 48, 0);
        }
        s.c.save(out + "sound.png");
    }

    // ---- square buttons of the two columns
    auto save_button = [&](const std::string& file, C base, const std::string& label, auto icon,
                           int frames = 1, auto per_frame = nullptr) {
        Strip s(56, 56, frames);
        for (int k = 0; k < frames; ++k) {
            Canvas b = button(56, 56, base, small, label, false);
            icon(b, k);
            if constexpr (!std::is_same_v<decltype(per_frame), std::nullptr_t>) per_frame(b, k);
            s.c.paste(b, k * 56, 0);
        }
        s.c.save(out + file);
    };
    auto none = nullptr;

    // battle reports: crossed swords
    save_button(
        "battle_history.png", rgb(0x8C2A2A), "Battles",
        [&](Canvas& b, int) {
            for (int d : {-1, 1}) {
                b.line(27 - 12 * d, 8, 27 + 10 * d, 32, 3, rgb(0xE0E0E8));
                b.line(27 + 6 * d, 24, 27 + 12 * d, 18, 3, rgb(0xC9A14A));
            }
        },
        1, none);
    // help: a big question mark; frame 1 pressed
    {
        Strip s(56, 56, 2);
        for (int k = 0; k < 2; ++k) {
            Canvas b = button(56, 56, rgb(0x2A6A8C), small, "Help", k == 1);
            b.label(F(26), "?", 27, 21, ink);
            s.c.paste(b, k * 56, 0);
        }
        s.c.save(out + "rules.png");
    }
    // private messages: a letter
    save_button(
        "message_history.png", rgb(0x6A5A2A), "Inbox",
        [&](Canvas& b, int) {
            b.round_rect(12, 10, 42, 32, 2, rgb(0xF4ECD8), rgb(0xD8CCB0));
            b.poly({{12, 11}, {42, 11}, {27, 23}}, rgb(0xB8A888));
            b.poly({{14, 11}, {40, 11}, {27, 21}}, rgb(0xF8F0E0));
        },
        1, none);
    // alliances: a banner on a pole
    save_button(
        "go_to_alliance.png", rgb(0x3A4A8C), "Alliances",
        [&](Canvas& b, int) {
            b.line(17, 6, 17, 36, 2.5, rgb(0xC9A14A));
            b.poly({{18, 8}, {42, 8}, {36, 16}, {42, 24}, {18, 24}}, rgb(0xD84040));
            b.poly({{18, 14}, {36, 14}, {36, 18}, {18, 18}}, rgb(0xF0D040));
        },
        1, none);
    // alliance board: a note board; frames 0, 1, 2 by the unread count (2: not arrived yet)
    save_button(
        "alliance_new_msg.png", rgb(0x5A3A6A), "Board",
        [&](Canvas& b, int k) {
            b.round_rect(11, 7, 43, 34, 3, rgb(0x9A6A3A), rgb(0x6A4A2A));
            b.round_rect(14, 10, 40, 31, 2, rgb(0xE8DCC0), rgb(0xD0C4A0));
            for (int i = 0; i < 3; ++i) b.line(17, 15 + 5 * i, 37, 15 + 5 * i, 1.2, rgb(0x6A5A4A));
            if (k == 1) b.disk(43, 9, 6, rgb(0xD83030));
            if (k == 2) b.disk(43, 9, 5, rgb(0x808080, 0.9));
        },
        3, none);
    // rankings: a trophy
    save_button(
        "top_warriors.png", rgb(0xB08A2A), "Rankings",
        [&](Canvas& b, int) {
            b.poly({{17, 7}, {37, 7}, {35, 20}, {30, 25}, {24, 25}, {19, 20}}, rgb(0xFFE070));
            b.line(14, 9, 18, 17, 2, rgb(0xFFE070));
            b.line(40, 9, 36, 17, 2, rgb(0xFFE070));
            b.round_rect(24, 25, 30, 30, 0, rgb(0xE0C050), rgb(0xC0A030));
            b.round_rect(19, 30, 35, 35, 1, rgb(0x6A4A2A), rgb(0x4A3A1A));
        },
        1, none);
    // world map: a folded map; frame 1 locked (grey, padlock)
    {
        Strip s(56, 56, 2);
        for (int k = 0; k < 2; ++k) {
            Canvas b = button(56, 56, k ? rgb(0x505A58) : rgb(0x2A7A6A), small, "Map");
            C paper = k ? rgb(0xA0A0A0) : rgb(0xE8DCB0);
            b.poly({{10, 10}, {20, 7}, {34, 11}, {45, 8}, {45, 33}, {34, 36}, {20, 32}, {10, 35}}, paper);
            b.line(20, 7, 20, 32, 1, darker(paper, 0.3));
            b.line(34, 11, 34, 36, 1, darker(paper, 0.3));
            if (!k) {
                b.line(14, 27, 24, 18, 1.6, rgb(0xC03030));
                b.line(24, 18, 38, 22, 1.6, rgb(0xC03030));
                b.disk(38, 22, 2.5, rgb(0xC03030));
            } else {
                b.round_rect(20, 19, 35, 32, 2, rgb(0x404040), rgb(0x282828));
                b.frame_rect(22, 11, 33, 24, 5, 2.2, rgb(0x404040));
            }
            s.c.paste(b, k * 56, 0);
        }
        s.c.save(out + "go_to_map.png");
    }

    // village switch: 64 x 56, two blink pictures per village
    {
        Strip s(64, 56, 8);
        const char* names[4] = {"Main", "Village 2", "Village 3", "Village 4"};
        for (int k = 0; k < 8; ++k) {
            bool lit = k % 2;
            Canvas b = button(64, 56, lit ? rgb(0x5A9A4A) : rgb(0x4A7A3A), small, names[k / 2]);
            // three little houses
            for (int i = 0; i < 3; ++i) {
                double x = 14 + 13 * i, y = 18 + (i == 1 ? -4 : 0);
                b.round_rect(x, y, x + 10, y + 12, 0, rgb(0xE8D8B0), rgb(0xC8B890));
                b.poly({{x - 2, y + 1}, {x + 5, y - 7}, {x + 12, y + 1}}, rgb(0xB04030));
            }
            if (lit) b.frame_rect(1, 1, 61, 53, 9, 2, rgb(0xFFF0A0));
            s.c.paste(b, k * 64, 0);
        }
        s.c.save(out + "villages.png");
    }

    // Quest: a big scroll, drawn at 0.3 x 0.23 in the game
    {
        Canvas c(200, 240);
        c.round_rect(6, 8, 196, 236, 30, rgb(0x000000, 0.45), rgb(0x000000, 0.45));
        c.round_rect(2, 2, 192, 230, 30, rgb(0x9A7ABA), rgb(0x5A3A7A));
        c.frame_rect(2, 2, 192, 230, 30, 8, rgb(0xD8C8F0));
        c.round_rect(40, 40, 154, 150, 8, rgb(0xF4ECD0), rgb(0xD8C8A0));
        c.round_rect(30, 30, 164, 52, 11, rgb(0xE0D0A8), rgb(0xB8A880));
        c.round_rect(30, 140, 164, 162, 11, rgb(0xE0D0A8), rgb(0xB8A880));
        for (int i = 0; i < 4; ++i) c.line(58, 70 + 18 * i, 136, 70 + 18 * i, 5, rgb(0x7A6A5A));
        c.save(out + "learning.png");
    }

    // village screen button: 64 x 64, frame 1 the flash of low arrows
    {
        Strip s(64, 64, 2);
        for (int k = 0; k < 2; ++k) {
            Canvas b = button(64, 64, k ? rgb(0xC8962A) : rgb(0x8C6A2A), small, "Village", false);
            b.round_rect(18, 22, 46, 42, 0, rgb(0xE8D8B0), rgb(0xC8B890));
            b.poly({{13, 24}, {32, 8}, {51, 24}}, rgb(0xB04030));
            b.round_rect(28, 30, 36, 42, 1, rgb(0x5A3A1A), rgb(0x3A2A0A));
            s.c.paste(b, k * 64, 0);
        }
        s.c.save(out + "go_to_village.png");
    }

    // Go to battle: 96 x 64; frames 2 idle, 3 pressed (0 and 1 like 2)
    {
        Strip s(96, 64, 4);
        TTF_Font* big = F(13);
        for (int k = 0; k < 4; ++k) {
            bool pressed = k == 3;
            Canvas b(96, 64);
            C base = rgb(0xA03020);
            C body = pressed ? darker(base, 0.25) : base;
            b.round_rect(1, 3, 94, 63, 12, rgb(0x000000, 0.5), rgb(0x000000, 0.5));
            b.round_rect(1, 1, 93, 61, 12, lighter(body, 0.3), darker(body, 0.35));
            b.frame_rect(1, 1, 93, 61, 12, 3, pressed ? darker(base, 0.6) : rgb(0xE0B050));
            for (int d : {-1, 1}) {
                b.line(47 - 11 * d, 7, 47 + 9 * d, 29, 3, rgb(0xE8E8F0));
                b.line(47 + 4 * d, 22, 47 + 10 * d, 16, 3, rgb(0xC9A14A));
            }
            b.label(big, "GO TO", 47, 38, ink);
            b.label(big, "BATTLE", 47, 51, ink);
            s.c.paste(b, k * 96, 0);
        }
        s.c.save(out + "gotobattle.png");
    }
    (void)mid;
    (void)shade;
    return 0;
}
