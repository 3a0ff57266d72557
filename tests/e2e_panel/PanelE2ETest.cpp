// The headless client against kavira-server over loopback: in the first map the "i" key opens
// the in-game panel on the bag, shown as a grid with the beans the server gives in the first bag
// cell; a tap on that cell offers its actions and "use" sends the item request; F2 closes the
// panel and the bag button of the heads-up display opens it again. Screenshots at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "e2e_login/ClientRunFixture.h"
#include "platform/ImageFile.h"

namespace {

class PanelE2E : public e2elogin::ClientRunFixture {
  protected:
    PanelE2E() : ClientRunFixture("e2e_panel") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Pixels of one colour in a window rectangle.
    static int count(const platform::PixelImage& p, int x0, int y0, int w, int h, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += (p.rgb(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
    // Greenish pixels (the bean's icon) in a window rectangle.
    static int green(const platform::PixelImage& p, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                n += g > r + 30 && g > b;
            }
        return n;
    }
    // The server again, on a copy of the world whose first task is one kill of the village's
    // monster (the task ends with that kill).
    void useOneKillTaskWorld() {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
            if (e.is_regular_file()) fs::copy_file(e.path(), world + "/" + e.path().filename().string());
        nlohmann::json tasks = nlohmann::json::parse(std::ifstream(world + "/tasks.json"));
        auto& steps = tasks["tasks"][0]["steps"];
        steps.erase(1);
        steps[0]["count"] = 1;
        steps[0]["name"] = "Hạ 1 Khủng long con";
        std::ofstream(world + "/tasks.json") << tasks.dump(1);
        ASSERT_EQ(server->stop(), 0);
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log",
                                                           std::vector<std::string>{"--world-dir", world});
        ASSERT_GT(server->port(), 0) << server->log();
        std::ofstream(dir + "/kavira.conf")
            << "server.host = 127.0.0.1\nserver.port = " << server->port() << "\n";
    }
    // The panel's title strip at the top left (window pixels at zoom 2).
    static bool panelShown(const platform::PixelImage& p) {
        return count(p, 190, 10, 40, 10, 0x7A4A1E) > 300;
    }
};

// The first start up to the first map (as the play test does it).
const char* kToTheFirstMap =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text hunter\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Hunter1\n"
    "605 press Return\n"
    "800 press Return\n";

TEST_F(PanelE2E, TheBagShowsTheBeansInAGridCellAndUsesThem) {
    std::string script = kToTheFirstMap;
    script +=
        "1000 press i\n"
        // The first bag cell: logical (3, 228), 34 x 25, at zoom 2.
        "1060 tap 40 480\n"
        // "Sử dụng", the first entry of the menu beside the panel (logical x 184, y 220).
        "1100 tap 428 500\n"
        "1160 press F2\n"
        // The bag button at the top right of the heads-up display.
        "1220 tap 992 32\n";
    auto r = play(script, 1300, {"map@990", "bag@1050", "selected@1090", "closed@1210", "button@1290"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(has(r.output, "bag: 6x5")) << "the server's beans are in the bag\n" << r.output;
    auto map = shot("map"), bag = shot("bag"), selected = shot("selected"), closed = shot("closed"),
         button = shot("button");
    ASSERT_TRUE(map && bag && selected && closed && button);
    EXPECT_FALSE(panelShown(*map));
    ASSERT_TRUE(panelShown(*bag)) << "i opens the panel";
    // The bean: its icon in the first bag cell, on the cell's background; the cells beside it empty.
    EXPECT_GT(count(*bag, 6, 456, 68, 50, 0xB39E83), 300) << "the cell's background";
    EXPECT_GT(green(*bag, 6, 456, 68, 50), 300) << "the bean's icon in the cell";
    EXPECT_LT(green(*bag, 78, 456, 68, 50), 20) << "the next cell is empty";
    // Tapped: the cell is selected (yellow) and the use request went out.
    EXPECT_GT(count(*selected, 6, 456, 68, 50, 0xF9FF4A), 200);
    EXPECT_TRUE(has(r.output, "SEND MSG: -43")) << r.output;
    EXPECT_FALSE(panelShown(*closed)) << "F2 closes the panel";
    EXPECT_TRUE(panelShown(*button)) << "the bag button opens it again";
}

TEST_F(PanelE2E, TheShopOpensBesideTheWornItemsAndBuysABean) {
    std::string script = kToTheFirstMap;
    script +=
        // Right through the exit into map 0, then left to the shop keeper at x 300.
        "1000 key down Right\n1150 key up Right\n"
        "1260 key down Left\n1292 key up Left\n"
        "1310 press Return\n"   // talk: her menu opens
        "1370 tap 455 535\n"    // "Cửa hàng", the menu's first line
        "1440 press Down\n"     // the first row: a bean for 50 gold
        "1450 press Return\n"   // its buy menu
        "1480 press Return\n";  // buy for gold
    auto r = play(script, 1560, {"shop@1430", "bought@1550"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "\"Hunter1\" opens the shop of NPC 3")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" buys Đậu thần x1 for 50 gold")) << log;
    EXPECT_TRUE(has(r.output, "bag: 6x6")) << "the bought bean joins the five\n" << r.output;
    auto shop = shot("shop"), bought = shot("bought");
    ASSERT_TRUE(shop && bought);
    EXPECT_TRUE(panelShown(*shop)) << "the shop on the left";
    EXPECT_GT(count(*shop, 700, 10, 40, 10, 0x7A4A1E), 300) << "the worn items on the right";
    // The bean row's icon in the shop's first row.
    EXPECT_GT(green(*shop, 8, 162, 46, 46), 200);
    EXPECT_GT(count(*bought, 120, 170, 200, 30, 0xF9FF4A), 1000) << "the bought row is selected";
}

TEST_F(PanelE2E, TheShopsBagTabSellsTheBeansAfterItsQuestion) {
    std::string script = kToTheFirstMap;
    script +=
        // To the shop keeper in map 0, as above; her shop opens.
        "1000 key down Right\n1150 key up Right\n"
        "1260 key down Left\n1292 key up Left\n"
        "1310 press Return\n"
        "1370 tap 455 535\n"
        // The shop's last tab, the bag (three tabs of 40 centred: the third at logical 111-151).
        "1440 tap 262 130\n"
        // Its first row, the beans: its menu beside the panel, "Bán" first.
        "1470 tap 150 185\n"
        "1510 tap 428 500\n"
        // The shop's question; "Có" sells.
        "1560 tap 440 524\n";
    auto r = play(script, 1640, {"bagtab@1460", "question@1550", "sold@1630"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "\"Hunter1\" opens the shop of NPC 3")) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\"Hunter1\" sells Đậu thần x5 for \\d+ gold"))) << log;
    EXPECT_TRUE(has(r.output, "Read cmd= 7")) << r.output;
    auto bagtab = shot("bagtab"), question = shot("question"), sold = shot("sold");
    ASSERT_TRUE(bagtab && question && sold);
    EXPECT_GT(green(*bagtab, 8, 162, 46, 46), 100) << "the beans' icon in the bag tab's first row";
    EXPECT_LT(green(*sold, 8, 162, 46, 46), 20) << "sold: the row is empty";
}

TEST_F(PanelE2E, TheTaskTakenFromTheElderShowsOnThePanelsFirstTab) {
    std::string script = kToTheFirstMap;
    script +=
        // Beside the elder and talk; "Nhiệm vụ" is the second of his five menu lines.
        "1000 key down Left\n1060 key up Left\n"
        "1065 key down Right\n1098 key up Right\n"
        "1105 press Return\n"
        "1160 tap 392 535\n"
        "1240 press F1\n";
    auto r = play(script, 1300, {"task@1290"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(has(server->log(), "\"Hunter1\" takes task 0")) << server->log();
    EXPECT_TRUE(has(r.output, "Read cmd= 40")) << r.output;
    auto task = shot("task");
    ASSERT_TRUE(task);
    EXPECT_TRUE(panelShown(*task)) << "F1 opens the panel";
    EXPECT_GT(count(*task, 8, 104, 68, 52, 0xF2B960), 1000) << "on the task tab, the first";
    // The rows: the task's name, its steps and its text.
    EXPECT_GT(count(*task, 8, 160, 340, 200, 0xD9C08C) + count(*task, 8, 160, 340, 200, 0xCFB47E), 20000);
}

TEST_F(PanelE2E, TheTaskIsTakenItsMonsterKilledAndItEnds) {
    useOneKillTaskWorld();
    std::string script = kToTheFirstMap;
    script +=
        // The elder's task (the second of his menu lines), then the task tab of the panel.
        "1000 key down Left\n1060 key up Left\n"
        "1065 key down Right\n1098 key up Right\n"
        "1105 press Return\n"
        "1160 tap 392 535\n"
        "1200 press F1\n1250 press F2\n"
        // Through the exit into map 0 and toward its monster; fight it.
        "1280 key down Right\n1430 key up Right\n"
        "1520 key down Right\n1580 key up Right\n"
        "1590 press Tab\n";
    for (int f = 1600; f <= 1900; f += 10) script += std::to_string(f) + " press Return\n";
    script += "1960 press F1\n1990 tap 40 130\n";  // the panel, on its task tab
    auto r = play(script, 2040, {"taken@1240", "fight@1700", "done@2030"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "\"Hunter1\" takes task 0")) << log;
    ASSERT_TRUE(has(log, "\"Hunter1\" kills monster 0 (Khủng long con)")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" completes task 0 (Làm quen với làng), now at task 2")) << log;
    // The client heard the progress and the end of the task.
    EXPECT_TRUE(has(r.output, "Read cmd= 43")) << r.output;
    EXPECT_TRUE(has(r.output, "TASK NEXT")) << r.output;
    auto taken = shot("taken"), done = shot("done");
    ASSERT_TRUE(taken && done);
    EXPECT_TRUE(panelShown(*taken));
    EXPECT_TRUE(panelShown(*done));
    // The task tab's rows before and after: the next task stands there now, and the money line
    // at the bottom holds the reward.
    auto changedIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (taken->rgb(x, y) & 0xFFFFFF) != (done->rgb(x, y) & 0xFFFFFF);
        return n;
    };
    EXPECT_EQ(changedIn(8, 104, 348, 156), 0) << "the task tab in both";
    EXPECT_GT(changedIn(8, 160, 348, 360), 500) << "the finished task is gone from the task tab";
    EXPECT_GT(changedIn(8, 568, 180, 592), 20) << "1.000 gold, then 1.200";
}

}  // namespace
