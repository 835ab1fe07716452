// Generator of the rankings' art (PNG strips, frames left to right) into assets/rivals/: the flag sheet in
// the order of the country codes' table, and the three medals.
#include <map>
#include <sstream>

#include "art_kit.hpp"
#include "protocol/flag_codes.hpp"

namespace {

// Paints two PNG strips and exits, with a status that tells whether both were saved. The main
// routine sets up the font and image libraries, then walks the table of country codes and has
// draw_flag fill one cell per code. The code is looked up in kDesigns, whose text is split into a
// kind letter and a list of colours, and the shapes are painted from back to front. Codes missing
// from that table still get a cell, with a computed colour and their letters. Medals follow the
// same scheme, one shape painted in three metals. A cell is placed by its index alone, so the
// order of the loops is the order in the picture.
constexpr int kFlagW = 32, kFlagH = 20;

// A flag in a few words: "h" horizontal or "v" vertical bands of the colours that follow, "x" a Nordic
// cross (field, cross, optional inner cross), "c" a centred cross, "d" a disc (field, disc), "u" a field
// with a canton (field, canton), "s" stripes with a canton (stripe, stripe, canton).
const std::map<std::string, std::string> kDesigns = {
    {"ad", "v 1040A0 FEDF00 D0103A"},
    {"ae", "h 00732F FFFFFF 000000"},
    {"af", "v 000000 D32011 007A36"},
    {"al", "d E41E20 000000"},
    {"am", "h D90012 0033A0 F2A800"},
    {"ar", "h 74ACDF FFFFFF 74ACDF"},
    {"at", "h ED2939 FFFFFF ED2939"},
    {"au", "u 00008B 00008B"},
    {"az", "h 00B5E2 EF3340 509E2F"},
    {"ba", "u 002395 FECB00"},
    {"bd", "d 006A4E F42A41"},
    {"be", "v 000000 FDDA24 EF3340"},
    {"bf", "h EF2B2D 009E49"},
    {"bg", "h FFFFFF 00966E D62612"},
    {"bh", "v FFFFFF CE1126 CE1126"},
    {"bj", "v 008751 FCD116 E8112D"},
    {"bo", "h D52B1E F9E300 007934"},
    {"br", "d 009C3B FFDF00"},
    {"bw", "h 75AADB 000000 75AADB"},
    {"by", "h C8313E C8313E 4AA657"},
    {"ca", "v FF0000 FFFFFF FF0000"},
    {"cd", "u 007FFF F7D618"},
    {"cf", "h 003082 FFFFFF 289728 FFCE00"},
    {"cg", "v 009543 FBDE4A DC241F"},
    {"ch", "c FF0000 FFFFFF"},
    {"ci", "v F77F00 FFFFFF 009E60"},
    {"cl", "u D52B1E 0039A6"},
    {"cm", "v 007A5E CE1126 FCD116"},
    {"cn", "u DE2910 FFDE00"},
    {"co", "h FCD116 FCD116 003893 CE1126"},
    {"cr", "h 002B7F FFFFFF CE1126 FFFFFF 002B7F"},
    {"cu", "s 002A8F FFFFFF CB1515"},
    {"cy", "d FFFFFF D57800"},
    {"cz", "h FFFFFF D7141A"},
    {"de", "h 000000 DD0000 FFCE00"},
    {"dk", "x C8102E FFFFFF"},
    {"dz", "v 006633 FFFFFF"},
    {"ec", "h FFDD00 FFDD00 034EA2 ED1C24"},
    {"ee", "h 0072CE 000000 FFFFFF"},
    {"eg", "h CE1126 FFFFFF 000000"},
    {"es", "h AA151B F1BF00 F1BF00 AA151B"},
    {"et", "h 078930 FCDD09 DA121A"},
    {"fi", "x FFFFFF 002F6C"},
    {"fo", "x FFFFFF 0065BD EF303E"},
    {"fr", "v 002395 FFFFFF ED2939"},
    {"ga", "h 009E60 FCD116 3A75C4"},
    {"gb", "c 012169 C8102E"},
    {"ge", "c FFFFFF FF0000"},
    {"gh", "h CE1126 FCD116 006B3F"},
    {"gl", "h FFFFFF D00C33"},
    {"gm", "h CE1126 0C1C8C 3A7728"},
    {"gn", "v CE1126 FCD116 009460"},
    {"gr", "s 0D5EAF FFFFFF 0D5EAF"},
    {"gt", "v 4997D0 FFFFFF 4997D0"},
    {"hn", "h 0073CF FFFFFF 0073CF"},
    {"hr", "h FF0000 FFFFFF 171796"},
    {"hu", "h CD2A3E FFFFFF 436F4D"},
    {"id", "h FF0000 FFFFFF"},
    {"ie", "v 169B62 FFFFFF FF883E"},
    {"il", "h FFFFFF 0038B8 FFFFFF"},
    {"in", "h FF9933 FFFFFF 138808"},
    {"iq", "h CE1126 FFFFFF 000000"},
    {"ir", "h 239F40 FFFFFF DA0000"},
    {"is", "x 02529C FFFFFF DC1E35"},
    {"it", "v 009246 FFFFFF CE2B37"},
    {"jm", "d 009B3A FED100"},
    {"jo", "h 000000 FFFFFF 007A3D"},
    {"jp", "d FFFFFF BC002D"},
    {"ke", "h 000000 BB0000 006600"},
    {"kg", "d E8112D FFEF00"},
    {"kh", "h 032EA1 E00025 E00025 032EA1"},
    {"kp", "h 024FA2 ED1C27 024FA2"},
    {"kr", "d FFFFFF CD2E3A"},
    {"kw", "h 007A3D FFFFFF CE1126"},
    {"kz", "d 00AFCA FEC50C"},
    {"la", "h CE1126 002868 002868 CE1126"},
    {"lb", "h ED1C24 FFFFFF FFFFFF ED1C24"},
    {"lk", "v FFB700 8D153A 8D153A"},
    {"lt", "h FDB913 006A44 C1272D"},
    {"lu", "h ED2939 FFFFFF 00A1DE"},
    {"lv", "h 9E3039 9E3039 FFFFFF 9E3039 9E3039"},
    {"ly", "h E70013 000000 239E46"},
    {"ma", "d C1272D 006233"},
    {"mc", "h CE1126 FFFFFF"},
    {"md", "v 0046AE FFD200 CC092F"},
    {"me", "d C40308 D3AE3B"},
    {"mg", "h FC3D32 007E3A"},
    {"mk", "d D20000 FFE600"},
    {"ml", "v 14B53A FCD116 CE1126"},
    {"mm", "h FECB00 34B233 EA2839"},
    {"mn", "v C4272F 015197 C4272F"},
    {"mr", "d 006233 FFC400"},
    {"mt", "v FFFFFF CF142B"},
    {"mu", "h EA2839 1A206D FFD500 00A551"},
    {"mx", "v 006847 FFFFFF CE1126"},
    {"my", "s CC0001 FFFFFF 010066"},
    {"na", "u 009543 003580"},
    {"ne", "h E05206 FFFFFF 0DB02B"},
    {"ng", "v 008751 FFFFFF 008751"},
    {"ni", "h 0067C6 FFFFFF 0067C6"},
    {"nl", "h AE1C28 FFFFFF 21468B"},
    {"no", "x BA0C2F FFFFFF 00205B"},
    {"np", "d FFFFFF DC143C"},
    {"nz", "u 00247D 00247D"},
    {"pa", "u FFFFFF DA121A"},
    {"pe", "v D91023 FFFFFF D91023"},
    {"ph", "h 0038A8 CE1126"},
    {"pk", "d 01411C FFFFFF"},
    {"pl", "h FFFFFF DC143C"},
    {"ps", "h 000000 FFFFFF 009736"},
    {"pt", "v 006600 FF0000 FF0000"},
    {"py", "h D52B1E FFFFFF 0038A8"},
    {"qa", "v FFFFFF 8A1538 8A1538"},
    {"ro", "v 002B7F FCD116 CE1126"},
    {"rs", "h C6363C 0C4076 FFFFFF"},
    {"ru", "h FFFFFF 0039A6 D52B1E"},
    {"rw", "h 00A1DE 00A1DE FAD201 20603D"},
    {"sa", "d 006C35 FFFFFF"},
    {"sd", "h D21034 FFFFFF 000000"},
    {"se", "x 006AA7 FECC00"},
    {"sg", "h EF3340 FFFFFF"},
    {"si", "h FFFFFF 0000FF FF0000"},
    {"sk", "h FFFFFF 0B4EA2 EE1C25"},
    {"sl", "h 1EB53A FFFFFF 0072C6"},
    {"sn", "v 00853F FDEF42 E31B23"},
    {"so", "d 4189DD FFFFFF"},
    {"sr", "h 377E3F B40A2D B40A2D 377E3F"},
    {"sv", "h 0047AB FFFFFF 0047AB"},
    {"sy", "h CE1126 FFFFFF 000000"},
    {"td", "v 002664 FECB00 C60C30"},
    {"tg", "h 006A4E FFCE00 006A4E FFCE00 006A4E"},
    {"th", "h A51931 F4F5F8 2D2A4A 2D2A4A F4F5F8 A51931"},
    {"tj", "h CC0000 FFFFFF 006600"},
    {"tn", "d E70013 FFFFFF"},
    {"tr", "d E30A17 FFFFFF"},
    {"tw", "u FE0000 000095"},
    {"tz", "h 1EB53A 000000 00A3DD"},
    {"ua", "h 0057B7 FFD700"},
    {"ug", "h 000000 FCDC04 D90000 000000 FCDC04 D90000"},
    {"us", "s B22234 FFFFFF 3C3B6E"},
    {"uy", "s FFFFFF 0038A8 FFFFFF"},
    {"uz", "h 0099B5 FFFFFF 1EB53A"},
    {"va", "v FFE000 FFFFFF"},
    {"ve", "h FFCC00 00247D CF142B"},
    {"vn", "d DA251D FFFF00"},
    {"ye", "h CE1126 FFFFFF 000000"},
    {"za", "h E03C31 FFFFFF 007749 FFFFFF 001489"},
    {"zm", "u 198A00 EF7D00"},
    {"zw", "h 006400 FFD200 D40000 000000 D40000 FFD200 006400"},
};

// Reads the rest of the stream as hex words, so the kind letter must be taken off first: "c" and
// "d" are valid hex and would otherwise become colours. A word that does not start as hex makes
// stoul throw, and an empty rest gives an empty list.
std::vector<C> colours(std::istringstream& in) {
    std::vector<C> out;
    std::string hex;
    while (in >> hex) out.push_back(rgb(unsigned(std::stoul(hex, nullptr, 16))));
    return out;
}

// One flag in its frame at (ox, 0).
void draw_flag(Canvas& c, int ox, const std::string& code, TTF_Font* letters) {
    // Leaves a margin of one pixel round a 30 by 18 flag, so neighbours in the strip stand two
    // pixels apart. For ox = 64 the flag spans x 65 to 95. These are doubles, which keeps the
    // divisions below fractional.
    const double w = kFlagW - 2, h = kFlagH - 2, x0 = ox + 1, y0 = 1;
    auto it = kDesigns.find(code);
    if (it == kDesigns.end()) {
        // Without a design of its own: a field of its own colour with the code on it.
        unsigned hash = unsigned(code[0]) * 131u + unsigned(code[1]) * 31u;
        // The unsigned product wraps, which spreads similar codes over the range, and the same
        // code gives the same colour on every run. The remainder is at most 0x9F9F9E, so the sum
        // stays within 0xBFDFFE and no channel overflows into the next.
        C field = rgb(0x204060 + (hash * 2654435761u % 0x9F9F9F));
        c.round_rect(x0, y0, x0 + w, y0 + h, 1, field, darker(field, 0.2));
        std::string up = code;
        // Holds for lowercase a to z only: 'q' is 113 - 97 + 65 = 81, 'Q'. A digit or capital
        // would be shifted to some other character.
        for (char& ch : up) ch = char(ch - 'a' + 'A');
        c.label(letters, up, x0 + w / 2, y0 + h / 2);
    } else {
        std::istringstream in(it->second);
        std::string kind;
        in >> kind;
        // The number of colours is not checked below: the kinds x, c, d and u need at least two
        // and s needs three, while h and v take any number. A kind letter that matches no branch
        // leaves just the frame.
        std::vector<C> k = colours(in);
        const int n = int(k.size());
        // Each band ends exactly where the next begins, so no gap shows: three colours give edges
        // at y 1, 7, 13 and 19. Repeating a colour widens its band, as in "co", where yellow
        // listed twice among four fills the upper half.
        if (kind == "h") {
            for (int i = 0; i < n; ++i)
                c.round_rect(x0, y0 + h * i / n, x0 + w, y0 + h * (i + 1) / n, 0, k[i], k[i]);
        } else if (kind == "v") {
            for (int i = 0; i < n; ++i)
                c.round_rect(x0 + w * i / n, y0, x0 + w * (i + 1) / n, y0 + h, 0, k[i], k[i]);
        } else if (kind == "x") {
            // The upright bar is centred at 11.5 of 30, left of the middle, which sets this cross
            // apart from the centred one.
            c.round_rect(x0, y0, x0 + w, y0 + h, 0, k[0], k[0]);
            c.round_rect(x0 + 9, y0, x0 + 14, y0 + h, 0, k[1], k[1]);
            c.round_rect(x0, y0 + h / 2 - 2.5, x0 + w, y0 + h / 2 + 2.5, 0, k[1], k[1]);
            // The inner cross shares the centre lines of the outer one and is 2 wide against 5, so
            // 1.5 of the outer colour stays visible on either side. It has to be painted after it.
            if (n > 2) {
                c.round_rect(x0 + 10.5, y0, x0 + 12.5, y0 + h, 0, k[2], k[2]);
                c.round_rect(x0, y0 + h / 2 - 1, x0 + w, y0 + h / 2 + 1, 0, k[2], k[2]);
            }
        } else if (kind == "c") {
            c.round_rect(x0, y0, x0 + w, y0 + h, 0, k[0], k[0]);
            c.round_rect(x0 + w / 2 - 2.5, y0, x0 + w / 2 + 2.5, y0 + h, 0, k[1], k[1]);
            c.round_rect(x0, y0 + h / 2 - 2.5, x0 + w, y0 + h / 2 + 2.5, 0, k[1], k[1]);
        } else if (kind == "d") {
            c.round_rect(x0, y0, x0 + w, y0 + h, 0, k[0], k[0]);
            c.disk(x0 + w / 2, y0 + h / 2, h * 0.3, k[1]);
        } else if (kind == "u") {
            c.round_rect(x0, y0, x0 + w, y0 + h, 0, k[0], k[0]);
            // The canton covers 13.5 by 9 pixels in the upper left; the star in the lower right is
            // a fixed white and takes no colour from the design.
            c.round_rect(x0, y0, x0 + w * 0.45, y0 + h * 0.5, 0, k[1], lighter(k[1], 0.1));
            c.star(x0 + w * 0.72, y0 + h * 0.7, 3, 1.3, rgb(0xFFFFFF));
        } else if (kind == "s") {
            // Seven stripes start and end with the first colour, since even indexes take it.
            for (int i = 0; i < 7; ++i) {
                C band = i % 2 ? k[1] : k[0];
                c.round_rect(x0, y0 + h * i / 7, x0 + w, y0 + h * (i + 1) / 7, 0, band, band);
            }
            // Four sevenths of the height makes the canton end on the edge between the fourth and
            // fifth stripes. It is painted last to cover them.
            c.round_rect(x0, y0, x0 + w * 0.42, y0 + h * 4 / 7, 0, k[2], k[2]);
        }
    }
    // Drawn last and for both branches, so the bands do not cover it and a white flag still has a
    // visible edge.
    c.frame_rect(x0, y0, x0 + w, y0 + h, 1, 0.8, rgb(0x000000, 0.55));
}

// A medal: a ribbon and a disc of its metal with a star.
void draw_medal(Canvas& c, int ox, C metal) {
    c.poly({{ox + 4.0, 0.0}, {ox + 8.0, 0.0}, {ox + 9.0, 7.0}, {ox + 6.0, 7.0}}, rgb(0x2050C0));
    c.poly({{ox + 8.0, 0.0}, {ox + 12.0, 0.0}, {ox + 10.0, 7.0}, {ox + 7.0, 7.0}}, rgb(0xC03030));
    // The discs come after the ribbons to cover their lower ends at y 7. This darker disc spans y
    // 5.3 to 15.7, just inside the 16 pixel cell.
    c.disk(ox + 8, 10.5, 5.2, darker(metal, 0.35));
    // Smaller and 0.3 higher than the disc beneath, so the dark rim is 0.4 thick at the top and
    // 1.0 at the bottom, like a shadow.
    c.disk(ox + 8, 10.2, 4.5, metal);
    c.star(ox + 8, 10.4, 3, 1.3, lighter(metal, 0.55));
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    // The two calls report failure in opposite ways: TTF_Init returns 0 on success, IMG_Init
    // returns the formats it has ready, so 0 means no PNG support.
    if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) return 1;
    // An argument is taken as the target folder itself, without "rivals" added: "out" gives
    // out/flags.png.
    const std::string out = argc > 1 ? std::string(argv[1]) + "/" : std::string(KV_ASSETS_DIR) + "/rivals/";
    TTF_Font* letters = F(9);
    // Needed even though only flags without a design use the letters; stopping here means neither
    // strip is written.
    if (!letters) return 1;
    bool ok = true;

    Strip flags(kFlagW, kFlagH, proto::kFlagCount);
    for (int k = 0; k < proto::kFlagCount; ++k)
        draw_flag(flags.c, k * kFlagW, std::string(proto::flag_code(k)), letters);
    // A failed save is remembered but does not stop the run, so the medals are still attempted.
    ok &= flags.c.save(out + "flags.png");

    Strip medals(16, 16, 3);
    const unsigned metals[3] = {0xE8B830, 0xC8CCD4, 0xC07838};
    // The order of the metals fixes their cells, at x 0, 16 and 32.
    for (int k = 0; k < 3; ++k) draw_medal(medals.c, k * 16, rgb(metals[k]));
    ok &= medals.c.save(out + "medals.png");
    return ok ? 0 : 1;
}
