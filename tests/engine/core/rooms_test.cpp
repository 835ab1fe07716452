/*
 * Checks the order in which rooms are left, built and entered, and which request decides where the
 * game goes. A request is only noted when made and carried out at the end of the frame, so the
 * tests ask, run a frame and then read that frame's part of the log. Probes and creation code
 * write to one log shared by all games, and lifecycle() picks out the entries about rooms.
 * Probe::next_name and the static members of Forwarder are shared as well, so they have to be set
 * before the instance that uses them is created.
 */
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

class RoomsTest : public EngineTest {
  protected:
    // A room that places two probes named after it, and logs its creation code.
    int add_room(const std::string& name) {
        RoomDef r;
        r.name = name;
        r.width = 800;
        r.height = 600;
        // The lambda runs when the room is entered, after this method has returned, so it holds
        // its own copy of the name. next_name is set right before the create because the new probe
        // takes its name from there.
        r.instances.push_back({[name](Game& g, double x, double y) -> Instance* {
                                   Probe::next_name = name + "1";
                                   return g.create<Probe>(x, y);
                               },
                               10, 20});
        r.instances.push_back({[name](Game& g, double x, double y) -> Instance* {
                                   Probe::next_name = name + "2";
                                   return g.create<Probe>(x, y);
                               },
                               30, 40});
        r.creation_code = [name](Game& g) {
            log().push_back(std::to_string(g.frame()) + ":" + name + ":code");
        };
        return game().add_room(r);
    }
    // Log entries of a frame naming room events, creates, destroys and game start only.
    std::vector<std::string> lifecycle(long long frame) {
        std::vector<std::string> out;
        // Entries are matched by their ending, so "r01:create" is found by ":create". The length
        // is checked first because the unsigned subtraction would wrap for an entry shorter than
        // the ending. An entry can match one ending at most, so none is added twice.
        for (const auto& e : log_of(frame))
            for (const char* k : {":create", ":destroy", ":roomstart", ":roomend", ":gamestart", ":code"})
                if (e.size() > strlen(k) && e.compare(e.size() - strlen(k), strlen(k), k) == 0)
                    out.push_back(e);
        return out;
    }
};

TEST_F(RoomsTest, StartRunsCreatesThenCodeThenGameStartThenRoomStart) {
    add_room("r0");
    add_room("r1");
    game().start();
    // "r01" is the first probe of room "r0", and "r11" would be the first of "r1". Each event goes
    // to all instances before the next one begins: no room start comes before the last game start.
    EXPECT_EQ(lifecycle(0), (std::vector<std::string>{"r01:create", "r02:create", "r0:code", "r01:gamestart",
                                                      "r02:gamestart", "r01:roomstart", "r02:roomstart"}));
    EXPECT_EQ(game().room(), 0);
    EXPECT_EQ(game().room_width(), 800);
    EXPECT_EQ(game().first<Probe>()->x, 10);
    EXPECT_EQ(game().first<Probe>()->ystart, 20);
}

TEST_F(RoomsTest, RoomChangeHappensAtFrameEndWithRoomEndBeforeTheNewCreates) {
    add_room("r0");
    int r1 = add_room("r1");
    game().start();
    // A deactivated instance gets no events, yet it still belongs to the room and has to go with
    // it.
    Probe* frozen = probe("frozen");
    game().deactivate(frozen);
    game().first<Probe>()->hook = [&](Probe& self, const std::string& ev) {
        // Asks during the step, so that the draw later in the same frame can show the old room is
        // still there.
        if (ev == "step" && self.game().frame() == 2) self.game().room_goto(r1);
    };
    game().run_frames(2);
    // The rest of frame 2 still ran in the old room.
    EXPECT_TRUE(logged("2:r01:draw"));
    // Neither a destroy nor a game start is in the list: leaving a room removes its instances
    // without a destroy event, and only the start of a game sends game starts.
    EXPECT_EQ(lifecycle(2),
              (std::vector<std::string>{"r01:roomend", "r02:roomend", "r11:create", "r12:create", "r1:code",
                                        "r11:roomstart", "r12:roomstart"}));
    EXPECT_EQ(game().room(), r1);
    EXPECT_EQ(game().instances().size(), 2u);  // the frozen one went too, without a destroy event
    EXPECT_FALSE(logged("2:frozen:roomend"));
    // The new instances were created at the end of frame 2, so their first step is in frame 3.
    game().run_frame();
    EXPECT_TRUE(logged("3:r11:step"));
}

TEST_F(RoomsTest, TheLastRequestOfAFrameWins) {
    add_room("r0");
    int r1 = add_room("r1");
    int r2 = add_room("r2");
    struct Case {
        std::function<void(Game&)> requests;
        int room;  // -1: the game ended
    };
    // The later request replaces the earlier one whatever its kind, so even an end of the game can
    // be taken back. A room restart means the room the game is in, so the case with r2 before it
    // stays in room 0.
    std::vector<Case> cases = {
        {[&](Game& g) { g.room_goto(r1), g.room_goto(r2); }, r2},
        {[&](Game& g) { g.room_goto(r2), g.room_goto(r1); }, r1},
        {[&](Game& g) { g.game_end(), g.room_goto(r1); }, r1},
        {[&](Game& g) { g.room_goto(r1), g.game_end(); }, -1},
        {[&](Game& g) { g.room_goto(r2), g.game_restart(); }, 0},
        {[&](Game& g) { g.room_goto(r2), g.room_restart(); }, 0},
        {[&](Game& g) { g.room_goto(99); }, 0},  // unknown rooms are ignored
    };
    // Each case gets a game of its own, as an ended game or a changed room would spoil the next
    // case. The ids r1 and r2 come from the fixture's game but fit here, because rooms are
    // numbered from 0 in the order they are added.
    for (size_t i = 0; i < cases.size(); ++i) {
        HeadlessBackend b;
        Services s;
        Game g(b, s, test_assets());
        for (int k = 0; k < 3; ++k) {
            RoomDef r;
            r.name = "r";
            r.name += std::to_string(k);
            g.add_room(r);
        }
        g.start();
        g.run_frame();
        cases[i].requests(g);
        g.run_frame();
        if (cases[i].room < 0) {
            EXPECT_TRUE(g.ended()) << "case " << i;
        } else {
            EXPECT_FALSE(g.ended()) << "case " << i;
            EXPECT_EQ(g.room(), cases[i].room) << "case " << i;
        }
    }
}

TEST_F(RoomsTest, AnUnknownRoomIsRefusedAndSaidSoWithoutChangingAnything) {
    add_room("r0");
    int r1 = add_room("r1");
    game().start();
    // A refusal shows in two ways, the false result and a message on stderr that repeats the id
    // asked for.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game().room_goto(99));
    EXPECT_FALSE(game().room_goto(-1));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("room_goto(99)"), std::string::npos) << said;
    EXPECT_NE(said.find("room_goto(-1)"), std::string::npos) << said;
    // Nothing may be left pending: the frame passes with no room event and the game stays in room
    // 0.
    game().run_frame();
    EXPECT_EQ(game().room(), 0);
    EXPECT_TRUE(lifecycle(1).empty());

    // A request made before it in the same frame stands.
    EXPECT_TRUE(game().room_goto(r1));
    // Captured just to keep the expected message out of the test's output; its text was checked
    // above.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game().room_goto(int(r1) + 5));
    testing::internal::GetCapturedStderr();
    game().run_frame();
    EXPECT_EQ(game().room(), r1);
}

// Sends the game on from one of its handlers as soon as its room is entered, as a screen that only
// forwards does.
class Forwarder : public Probe {
  public:
    // Static because the room creates the instance itself, so a test has no chance to set up a
    // single one. Both values outlive a test, so a test sets them before its room is entered;
    // calling an empty request would throw.
    static inline std::string from;  // "create" or "roomstart"
    static inline std::function<void(Game&)> request;
    void on_create() override {
        // The base goes first so that the event is in the log before the request is made.
        Probe::on_create();
        if (from == "create") request(game());
    }
    void on_room_start() override {
        Probe::on_room_start();
        if (from == "roomstart") request(game());
    }
};

TEST_F(RoomsTest, ARequestFromTheRoomBeingEnteredGoesAtTheSameFrameEnd) {
    for (const char* from : {"create", "roomstart"}) {
        // Both rounds write to the same log and count frames from 0 again, so without this
        // lifecycle(1) would mix them.
        log().clear();
        HeadlessBackend b;
        Game g(b, Services{}, test_assets());
        RoomDef r0, fwd, r2;
        r0.name = "r0", fwd.name = "fwd", r2.name = "r2";
        fwd.instances.push_back({[](Game& gm, double x, double y) -> Instance* {
                                     Probe::next_name = "f";
                                     return gm.create<Forwarder>(x, y);
                                 },
                                 0, 0});
        r2.instances.push_back({[](Game& gm, double x, double y) -> Instance* {
                                    Probe::next_name = "z";
                                    return gm.create<Probe>(x, y);
                                },
                                0, 0});
        g.add_room(r0);
        int f = g.add_room(fwd), to = g.add_room(r2);
        Forwarder::from = from;
        Forwarder::request = [to](Game& gm) { gm.room_goto(to); };
        g.start();
        g.room_goto(f);
        g.run_frame();
        EXPECT_EQ(g.room(), to) << from;
        // Two room changes in one frame. The forwarding room is entered completely even when the
        // request comes from create: its room start still runs, and then its room end. The room
        // "r0" is empty and leaves no entries.
        EXPECT_EQ(lifecycle(1), (std::vector<std::string>{"f:create", "f:roomstart", "f:roomend", "z:create",
                                                          "z:roomstart"}))
            << from;
        g.run_frame();
        EXPECT_EQ(g.room(), to) << from << ": nothing left over for the next frame";

        // Ending the game from there ends it in that frame too.
        Forwarder::request = [](Game& gm) { gm.game_end(); };
        g.room_goto(f);
        // Frames 1 and 2 have run. Frame 3 enters the forwarding room at its end and the game ends
        // there, so the other two frames asked for do not run and the count stays at 3.
        g.run_frames(3);
        EXPECT_TRUE(g.ended()) << from;
        EXPECT_EQ(g.frame(), 3) << from;
    }
}

TEST_F(RoomsTest, TwoRoomsSendingEachOtherBackDoNotHangTheFrame) {
    HeadlessBackend b;
    Game g(b, Services{}, test_assets());
    RoomDef ping;
    ping.name = "ping";
    ping.place<Forwarder>(0, 0);
    int a = g.add_room(ping);
    ping.name = "pong";
    int c = g.add_room(ping);
    Forwarder::from = "create";
    // Each room asks for the other one as it is created, so following requests until none is left
    // would never finish. The test leaves open which room a frame stops in.
    Forwarder::request = [a, c](Game& gm) { gm.room_goto(gm.room() == a ? c : a); };
    g.start();
    g.run_frames(3);
    EXPECT_EQ(g.frame(), 3);
    EXPECT_FALSE(g.ended());
    // Whichever room it is, the forwarder of the one before must be gone.
    EXPECT_EQ(g.count<Forwarder>(), 1);
}

TEST_F(RoomsTest, RestartEndsTheRoomRemovesEverythingAndStartsOver) {
    add_room("r0");
    int r1 = add_room("r1");
    game().start();
    game().room_goto(r1);
    game().run_frame();
    // Not part of the room's definition, so it gets its room end with the others and must not come
    // back after the restart.
    probe("extra");
    game().game_restart();
    game().run_frame();
    EXPECT_EQ(lifecycle(2), (std::vector<std::string>{"r11:roomend", "r12:roomend", "extra:roomend",
                                                      "r01:create", "r02:create", "r0:code", "r01:gamestart",
                                                      "r02:gamestart", "r01:roomstart", "r02:roomstart"}));
    EXPECT_EQ(game().room(), 0);
    // The two probes of "r0" alone; "extra" would make it three.
    EXPECT_EQ(game().count<Probe>(), 2);

    // A room restart builds the room again without a game start.
    game().room_restart();
    game().run_frame();
    EXPECT_EQ(lifecycle(3),
              (std::vector<std::string>{"r01:roomend", "r02:roomend", "r01:create", "r02:create", "r0:code",
                                        "r01:roomstart", "r02:roomstart"}));
}

TEST_F(RoomsTest, GameEndStopsTheFrames) {
    add_room("r0");
    game().start();
    game().game_end();
    // The frame in progress is finished first, so one of the five runs, and the instances are told
    // of the room end before they are removed.
    game().run_frames(5);
    EXPECT_TRUE(game().ended());
    EXPECT_EQ(game().frame(), 1);
    EXPECT_TRUE(logged("1:r01:roomend"));
    EXPECT_TRUE(game().instances().empty());
}

// Records the view while the creates run, since reading it after the frame could not tell whether
// it was set before or after them.
class ViewReader : public Instance {
  public:
    static inline Rect seen;
    static inline bool enabled = false;
    void on_create() override {
        seen = game().view(0).view;
        enabled = game().views_enabled();
    }
};

TEST_F(RoomsTest, AViewSetOnARoomBeforeEnteringAppliesBeforeItsCreates) {
    add_room("r0");
    RoomDef map;
    map.name = "map";
    map.width = 8000;
    map.height = 6000;
    map.place<ViewReader>(0, 0);
    int m = game().add_room(map);
    game().start();
    game().view(0).view = Rect{1, 2, 3, 4};  // the current room's live view: gone with the room
    View v;
    v.visible = true;
    v.view = Rect{1000, 500, 2000, 1500};
    v.port = Rect{0, 0, 640, 480};
    // Changes the stored definition of a room not yet entered, while view(0) above is the live
    // view of the current one. On entry the live view is filled from the definition, so x is 1000
    // and not 1.
    game().room_set_view(m, 0, v);
    game().room_def(m).views_enabled = true;
    game().room_goto(m);
    game().run_frame();
    EXPECT_EQ(ViewReader::seen.x, 1000);
    EXPECT_EQ(ViewReader::seen.w, 2000);
    EXPECT_TRUE(ViewReader::enabled);
    EXPECT_EQ(game().room_id("map"), m);
    EXPECT_EQ(game().room_id("nowhere"), -1);

    // Live changes last only for this visit; the room's own setting comes back on the next entry.
    game().view(0).view.x = 5;
    game().room_restart();
    game().run_frame();
    EXPECT_EQ(game().view(0).view.x, 1000);
}

TEST_F(RoomsTest, RunFrameStartsTheGameWhenStartWasNotCalled) {
    add_room("r0");
    // One call does both: the start is logged under frame 0, and then frame 1 runs.
    game().run_frame();
    EXPECT_TRUE(logged("0:r01:gamestart"));
    EXPECT_TRUE(logged("1:r01:step"));
}

}  // namespace
}  // namespace enginetest
