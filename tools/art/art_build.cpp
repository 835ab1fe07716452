/*
 * Turns a recipe into the picture and sound files the manifests name, in two steps that the caller
 * runs in order. check_recipe compares names, files and frame counts without making anything.
 * build_art then looks the same names up without checking them again, so it needs a recipe for
 * which the check returned no lines. Sprites go from package pictures through colouring,
 * prepared() and fit_strip to one strip, drawn pieces are made by their own functions, and sounds
 * are decoded, cut and levelled. Most failures add a line and move on to the next entry, so one
 * run reports many problems.
 */
#include "tools/art/art_build.hpp"

#include <filesystem>
#include <fstream>
#include <set>

#include "assets/src/pieces.hpp"
#include "tools/art/sound_file.hpp"

namespace art {

namespace fs = std::filesystem;

namespace {

// Effects peak well below full scale so several at once stay clear; music sits under them.
constexpr double kEffectPeak = 0.45, kMusicPeak = 0.3, kMaxBoost = 4;
constexpr double kFadeSeconds = 2;

bool write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The error code is not looked at: if the folder could not be made, opening the file fails too
    // and the stream reports it.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool save_canvas(const Canvas& c, const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return c.save(path);
}

std::string at(int line) {
    return "recipe line " + std::to_string(line) + ": ";
}

// Room around every frame, the same for all, so a turned or moved frame keeps the others' coordinates.
constexpr int kMargin = 40;

// A unit frame with its own changes applied, before the frames are fitted together.
Canvas prepared(const Canvas& source, const FrameSource& src) {
    // The margin goes on every side, so a 100 by 80 picture becomes 180 by 160. dy is rounded to
    // whole pixels, which keeps the picture sharp.
    Canvas f(source.w + 2 * kMargin, source.h + 2 * kMargin);
    f.paste(source, kMargin, kMargin + int(std::lround(src.dy)));
    if (src.turn != 0) {
        // The bounds are taken after the move, so the pivot moves along with the picture. It is
        // the bottom centre of the visible part. The far edge is inclusive, hence the + 1: columns
        // 50 to 69 have their middle at 60.
        Bounds b = content_bounds(f);
        int grow = 0;
        if (!b.empty()) {
            Canvas t = turned(f, src.turn, (b.x0 + b.x1 + 1) / 2.0, b.y1 + 1, &grow);
            Canvas back(f.w, f.h);
            // turned() enlarges its canvas by grow on each side. Pasting at -grow puts everything
            // back on its old coordinates, so the frame keeps its size and stays aligned with the
            // others.
            back.paste(t, -grow, -grow);
            f = std::move(back);
        }
    }
    if (src.alpha != 1) multiply(f, {1, 1, 1, src.alpha});
    return f;
}

}  // namespace

std::vector<std::string> check_recipe(const Recipe& recipe, const eng::Assets& manifests,
                                      const std::string& source_assets_dir) {
    std::vector<std::string> out;
    // Sprite and sound names share this set, so one name used for both is reported as made twice.
    std::set<std::string> made;
    auto piece_names = pieces::all();
    // Gives the info only for a known sprite with a file that no earlier entry has made. Otherwise
    // it adds one line and returns null, and the callers then skip their own check, so a bad name
    // is reported once. The name is inserted last, so unknown ones never get into the set.
    auto sprite_for = [&](const std::string& name, int line) -> const eng::SpriteInfo* {
        const eng::SpriteInfo* info = manifests.sprite_info(manifests.sprite(name));
        if (!info)
            out.push_back(at(line) + "no sprite '" + name + "' in the manifests");
        else if (info->file.empty())
            out.push_back(at(line) + "sprite '" + name + "' has no file in its manifest");
        else if (!made.insert(name).second)
            out.push_back(at(line) + "'" + name + "' made twice");
        else
            return info;
        return nullptr;
    };
    for (const auto& s : recipe.sprites)
        if (const auto* info = sprite_for(s.name, s.line); info && int(s.frames.size()) != info->frames)
            out.push_back(at(s.line) + "'" + s.name + "' has " + std::to_string(s.frames.size()) +
                          " frames, registered with " + std::to_string(info->frames));
    for (const auto& d : recipe.drawn)
        if (sprite_for(d.name, d.line) && !piece_names.count(d.piece))
            out.push_back(at(d.line) + "no drawn piece '" + d.piece + "'");
    for (const auto& s : recipe.sounds) {
        const eng::SoundInfo* info = manifests.sound_info(manifests.sound(s.name));
        if (!info)
            out.push_back(at(s.line) + "no sound '" + s.name + "' in the manifests");
        else if (info->file.empty())
            out.push_back(at(s.line) + "sound '" + s.name + "' has no file in its manifest");
        else if (!made.insert(s.name).second)
            out.push_back(at(s.line) + "'" + s.name + "' made twice");
    }
    // Every file a manifest names comes from our assets folder or from the recipe.
    std::error_code ec;
    // An entry with a wrong frame count or piece is already in made, so its file is not reported
    // missing as well. With ec given, exists does not throw, and a path that can't be examined
    // counts as missing.
    for (int i = 0; i < manifests.sprite_count(); ++i) {
        const auto* info = manifests.sprite_info(i);
        if (!info->file.empty() && !made.count(info->name) &&
            !fs::exists(fs::path(source_assets_dir) / info->file, ec))
            out.push_back("sprite '" + info->name + "': " + info->file +
                          " is neither in assets/ nor in the recipe");
    }
    for (int i = 0; i < manifests.sound_count(); ++i) {
        const auto* info = manifests.sound_info(i);
        if (!info->file.empty() && !made.count(info->name) &&
            !fs::exists(fs::path(source_assets_dir) / info->file, ec))
            out.push_back("sound '" + info->name + "': " + info->file +
                          " is neither in assets/ nor in the recipe");
    }
    return out;
}

// The result looks at the whole list, so lines that were already in problems also make it false.
bool build_art(const Recipe& recipe, const eng::Assets& manifests, const BuildPaths& paths,
               std::vector<std::string>* problems) {
    auto fail = [&](const std::string& why) { problems->push_back(why); };
    // Gives the drawn pieces pictures by their path inside the package. No error text is passed
    // on, so a piece learns of a failed load only from the returned bool.
    pieces::Loader load = [&](const std::string& rel, Canvas* c) {
        return load_picture((fs::path(paths.package) / rel).string(), c, nullptr);
    };
    for (const auto& s : recipe.sprites) {
        const eng::SpriteInfo* info = manifests.sprite_info(manifests.sprite(s.name));
        std::vector<Canvas> frames;
        for (const auto& src : s.frames) {
            Canvas f(1, 1);
            std::string why;
            if (!load_picture((fs::path(paths.package) / src.path).string(), &f, &why)) {
                fail(at(s.line) + why);
                // One unreadable picture ends the sprite. The frame list stays short, and the size
                // check after the loop skips the strip, so no strip with missing frames is
                // written.
                break;
            }
            // The team colours must come first: they are found by exact value, and a tint or the
            // blending of a turn would change them so that they no longer match.
            if (s.team) recolour_team(f, *s.team);
            if (s.tint) multiply(f, rgb(*s.tint));
            f = prepared(std::move(f), src);
            // The flip comes last, so it mirrors the turn as well: a frame turned clockwise ends
            // up leaning the other way.
            frames.push_back(s.flip ? mirrored(f) : std::move(f));
        }
        if (frames.size() != s.frames.size()) continue;
        Canvas strip = fit_strip(frames, info->width, info->height, info->origin_x, info->origin_y, s.anchor,
                                 s.shrink, s.clip);
        if (!save_canvas(strip, (fs::path(paths.out) / info->file).string()))
            fail(at(s.line) + "cannot write " + info->file);
    }
    auto piece_names = pieces::all();
    for (const auto& d : recipe.drawn) {
        const eng::SpriteInfo* info = manifests.sprite_info(manifests.sprite(d.name));
        // at throws for a piece that does not exist, a case check_recipe reports.
        Canvas c = piece_names.at(d.piece)({info->width, info->height, info->frames}, load);
        if (!save_canvas(c, (fs::path(paths.out) / info->file).string()))
            fail(at(d.line) + "cannot write " + info->file);
    }
    // A recipe without sounds never opens the mixer. If opening fails, the pictures are already
    // written and only the sounds are given up.
    if (!recipe.sounds.empty()) {
        std::string why;
        if (!open_mixer(&why)) {
            fail(why);
            return false;
        }
        for (const auto& s : recipe.sounds) {
            const eng::SoundInfo* info = manifests.sound_info(manifests.sound(s.name));
            Pcm p;
            if (!decode_sound((fs::path(paths.package) / s.source).string(), &p, &why)) {
                fail(at(s.line) + why);
                // Goes on with the next sound and does not return, so close_mixer below is still
                // reached.
                continue;
            }
            // Cut before levelling, so the peak is measured on the part that is kept and not on a
            // loud end that is dropped.
            limit_length(p, s.max_seconds, kFadeSeconds);
            level_peak(p, info->music ? kMusicPeak : kEffectPeak, kMaxBoost);
            if (!write_file((fs::path(paths.out) / info->file).string(), wav_bytes(p)))
                fail(at(s.line) + "cannot write " + info->file);
        }
        close_mixer();
    }
    return problems->empty();
}

}  // namespace art
