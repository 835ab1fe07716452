// The gold button over the store and the share button: a completed purchase is consumed and paid and
// uploaded, a cancelled one changes nothing, the record is kept in its file; the share text.
#include <gtest/gtest.h>

#include "core/game_state.hpp"
#include "core/objBuyGold.hpp"
#include "core/objShare.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/files.hpp"
#include "engine/services/share.hpp"
#include "tests/support/game_world.hpp"

namespace {

namespace pe = eng::platform_event;
using kv::gs;
using kv::kGoldProduct;

struct GoldWorld : kvtest::GameWorld {
    eng::MemoryFiles files;
    eng::FakeDialogs dialogs;
    eng::FakeShare share;
    // The services are wired before the room starts so that instances find them from their first
    // step. The purchase record lives outside the world and would carry over from the previous
    // test, so it is cleared by hand.
    GoldWorld() {
        wire(files, dialogs, share);
        add_bare_rooms({"rm_0"});
        start();
        gs().PlayerId = "5KV20240101000000";
        kv::purchaseMap().clear();
    }
    kv::objBuyGold* button() { return game().create<kv::objBuyGold>(100, 100); }
    void press() {
        world.tap(100, 100);
        run(3);
    }
    // A product without an entry reads as 0, the same as one that is free to buy, because the
    // map's index operator adds a zero entry.
    int record() { return kv::purchaseMap()[kGoldProduct]; }
    // Looks before indexing, so that asking for a file that was never written does not create an
    // empty one.
    std::string file() { return files.files.count(kv::kPurchaseFile) ? files.files[kv::kPurchaseFile] : ""; }
    int uploads() const { return http.count_to("sendVillage"); }
};

TEST(GoldPurchase, ACompletedPurchaseIsConsumedThenPaidAndUploaded) {
    GoldWorld w;
    w.button();
    EXPECT_EQ(w.platform.count(std::string("store_register ") + kGoldProduct), 1);
    EXPECT_EQ(w.record(), 0);
    w.press();
    ASSERT_EQ(w.platform.count(std::string("store_purchase ") + kGoldProduct), 1);
    w.platform.emit_purchase(kGoldProduct, pe::purchase_completed);
    w.run(1);
    EXPECT_EQ(w.record(), 1);
    // Completion only records the purchase and asks the store to consume it. Gold stays at 2000
    // until the store confirms, so an unconfirmed purchase is not paid.
    EXPECT_EQ(w.platform.count(std::string("store_consume ") + kGoldProduct), 1);
    EXPECT_EQ(gs().money, 2000);
    // The record is already on file at this stage, which lets a later start pick up a purchase
    // that was interrupted before its consumption.
    EXPECT_EQ(w.file(), "{\"korvandel_gold\":1}");
    // While it waits to be consumed no second purchase starts.
    w.press();
    EXPECT_EQ(w.platform.count(std::string("store_purchase ") + kGoldProduct), 1);

    w.platform.emit_consumption(kGoldProduct, true);
    w.run(1);
    // The confirmation pays 1000 gold, frees the record and uploads the village once, in that
    // order as far as the upload shows: it carries 3000, the total after payment.
    EXPECT_EQ(gs().money, 3000);
    EXPECT_EQ(w.record(), 0);
    EXPECT_EQ(w.file(), "{\"korvandel_gold\":0}");
    EXPECT_EQ(w.uploads(), 1);
    EXPECT_EQ(w.http.last_to("sendVillage")->field("gold"), "3000");
}

TEST(GoldPurchase, ACancelledOrFailedPurchaseChangesNothing) {
    for (const char* status : {pe::purchase_cancelled, pe::purchase_failed}) {
        GoldWorld w;
        w.button();
        w.press();
        w.platform.emit_purchase(kGoldProduct, status);
        w.run(1);
        EXPECT_EQ(w.record(), 0) << status;
        EXPECT_EQ(gs().money, 2000) << status;
        EXPECT_EQ(w.platform.count(std::string("store_consume ") + kGoldProduct), 0) << status;
        EXPECT_EQ(w.uploads(), 0) << status;
        // The button works again at once.
        w.press();
        // The count of 2 is the first attempt plus this one; a record left at 1 would have blocked
        // the second.
        EXPECT_EQ(w.platform.count(std::string("store_purchase ") + kGoldProduct), 2) << status;
    }
}

TEST(GoldPurchase, WithoutAStoreItSaysSo) {
    GoldWorld w;
    w.platform.available = false;
    w.button();
    w.press();
    EXPECT_EQ(w.platform.count(std::string("store_purchase ") + kGoldProduct), 0);
    EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Message), std::vector<std::string>{"Store is not available."});
}

TEST(GoldPurchase, APurchaseLeftUnconsumedIsConsumedAtTheNextStart) {
    GoldWorld w;
    // The file has to be in place before the button is created, because the button reads it then
    // and asks for the consumption without a tap.
    w.files.files[kv::kPurchaseFile] = "{\"korvandel_gold\":1}";
    w.button();
    EXPECT_EQ(w.platform.count(std::string("store_consume ") + kGoldProduct), 1);
    // The store has nothing left to consume: the record is free again, no gold.
    w.platform.emit_consumption(kGoldProduct, false);
    w.run(1);
    EXPECT_EQ(w.record(), 0);
    EXPECT_EQ(gs().money, 2000);
    // A damaged file reads as an empty record.
    EXPECT_TRUE(kv::read_purchase_record("{oops").empty());
    // Well-formed text is not enough: 7 is not accepted as a record value, so the whole record
    // reads as empty.
    EXPECT_TRUE(kv::read_purchase_record("{\"korvandel_gold\":7}").empty());
}

TEST(Share, TheTextIsTheStorePageAndTheScore) {
    EXPECT_EQ(kv::share_text("https://s.example/k", 0),
              "https://s.example/k" + std::string(42, ' ') + "My Current High-Score >>0");
    GoldWorld w;
    gs().military_points = 1234;
    w.game().create<kv::objShare>(200, 200);
    w.world.tap(200, 200);
    w.run(3);
    ASSERT_EQ(w.share.shared.size(), 1u);
    // The last 28 characters are the 24 of the fixed wording and the four digits of 1234, which
    // keeps the check independent of the configured store page.
    EXPECT_EQ(w.share.shared[0].substr(w.share.shared[0].size() - 28), "My Current High-Score >>1234");
}

}  // namespace
