/*
 * Checks the texts that loadLanguague puts into the static fields of S1::mResources: single
 * strings against a table, lists as a whole, and a few only by size or by their link to another
 * class. The fields are shared by the whole process, so each test loads the table itself before
 * reading it. The load also depends on mSystem::clientType, which has to be set beforehand; the
 * second test changes it and puts it back.
 */
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/mResources.h"
#include "shared/TabObject.h"

namespace {

TEST(Resources, TableTextsAsGiven) {
    using R = S1::mResources;
    // Lowered first, because an earlier load may have left it true and the check after the load
    // would then prove nothing.
    S1::GameCanvas::isLoadRes = false;
    R::loadLanguague(0);
    EXPECT_TRUE(S1::GameCanvas::isLoadRes);
    // Pairs the address of each field with its expected text. The comparison is exact to the byte,
    // so the blanks at the ends, as in "Đang tải " or " bắt đầu cừu sát bạn", belong to the text:
    // code can join a name or number there.
    const std::pair<const std::string*, const char*> texts[] = {
        {&R::confirmChangeServer, "Bạn có muốn đổi máy chủ khác không?"},
        {&R::maychutathoacmatsong, "Máy chủ tắt hoặc mất sóng"},
        {&R::CONNECTING, "Đang kết nối"},
        {&R::LOGGING, "Đang đăng nhập"},
        {&R::LOADING, "Đang tải... "},
        {&R::downloading_data, "Đang tải "},
        {&R::lost_connection, "Mất kết nối với máy chủ "},
        {&R::check_3G, "Không thể kết nối, xin kiểm tra lại GPRS/3G/Wifi."},
        {&R::pls_restart_game_error, "Có lỗi xảy ra, xin vui lòng khởi động lại game."},
        {&R::pls_restart_game_error2, "Có lỗi xảy ra."},
        {&R::plsRestartGame, "Xin khởi động lại game để cập nhật dữ liệu"},
        {&R::taidulieudechoi, "Vui lòng tải dữ liệu để chơi"},
        {&R::deletaDataNote,
         "Bạn cần xóa trong trường hợp có lỗi tải dữ liệu. Khi xóa xong, bạn phải tải lại toàn bộ để có thể "
         "chơi."},
        {&R::userBlank, "Bạn chưa nhập email hoặc số di động."},
        {&R::passwordBlank, "Bạn chưa nhập mật khẩu"},
        {&R::accTooShort, "Tên tài khoản phải nhiều hơn 5 ký tự"},
        {&R::char_name_blank, "Bạn chưa nhập tên nhân vật"},
        {&R::char_name_short, "Tên nhân vật quá ngắn"},
        {&R::char_name_long, "Tên nhân vật không được quá 15 kí tự"},
        {&R::ALERT_PRIVATE_PASS_1, "Mật khẩu phải có độ dài là 6 ký tự."},
        {&R::ALERT_PRIVATE_PASS_2, "Mật khẩu bảo vệ chỉ cho nhập số."},
        {&R::input_Inventory_Pass_wrong, "Mã bảo vệ phải có độ dài là 6 số."},
        {&R::SKILL_FAIL, "Chiêu đánh hiện tại của bạn chưa nâng cấp độ"},
        {&R::NOT_ENOUGH_MP, "Không đủ KI để sử dụng"},
        {&R::HP_EMPTY, "Đã hết đậu thần. Cậu hãy về thu hoạch thêm"},
        {&R::hp_ki_full, "HP và KI đã đầy, không cần dùng đậu thần"},
        {&R::can_not_do_when_die, "Không thể thực hiện khi đang kiệt sức"},
        {&R::ZONE_HERE, "Bạn đang ở khu vực này"},
        {&R::no_map, "Chưa có bản đồ cho khu vực này"},
        {&R::go_to_quest, "Hãy đến vị trí chớp nháy trên bản đồ để làm nhiệm vụ"},
        {&R::select_map, "Chọn nơi muốn đến"},
        {&R::nhatvatpham, "Bạn có chắc muốn nhặt vật phẩm này không ?"},
        {&R::miss, "Hụt"},
        {&R::PK_NOW, "Điểm hiếu chiến của bạn hiện tại là "},
        {&R::CUU_SAT, " bắt đầu cừu sát bạn"},
        {&R::want_to_trade, " muốn giao dịch với bạn, bạn có đồng ý không ?"},
        {&R::DOYOUWANTEXIT, "Bạn có muốn thoát game không ?"},
        {&R::changeSizeScreen, "Bạn có muốn thoát game để thay đổi cỡ màn hình không ?"},
        {&R::billion, "Tỉ"},
        {&R::million, "Tr"},
        {&R::XU, "vàng"},
        {&R::LUONG, "ngọc"},
        {&R::RUBY, "hồng ngọc"},
        {&R::MONTH, "tháng"},
        {&R::WEEK, "tuần"},
        {&R::DAY, "ngày"},
        {&R::HOUR, "giờ"},
        {&R::MINUTE, "phút"},
        {&R::SECOND, "giây"},
        {&R::milisecond, "miligiây"},
        {&R::YES, "Có"},
        {&R::NO, "Không"},
        {&R::OK, "OK"},
        {&R::ACCEPT, "Đồng ý"},
        {&R::CANCEL, "Hủy"},
        {&R::CLOSE, "Đóng"},
        {&R::SELECT, "Chọn"},
        {&R::MENU, "Menu"},
        {&R::ON, "Bật"},
        {&R::OFF, "Tắt"},
        {&R::EXIT, "Thoát"},
        {&R::retry, "Thử lại"},
        {&R::strHighFps, "FPS Cao"},
        {&R::useGem, "Tự động hồi sinh"},
        {&R::autoFunction, "Chức năng auto"},
        {&R::choitiep, "Chơi tiếp"},
        // Shared texts.
        {&R::turnOnSound, "Âm thanh"},
        {&R::turnOffSound, "Âm thanh"},
        {&R::BACK, "Đóng"},
        {&R::off, "Chọn"},
        {&R::on, "Chọn"},
    };
    // A std::string compared with a const char* compares the contents, not the pointers. A failure
    // prints both texts but not the name of the field.
    for (const auto& [field, text] : texts) EXPECT_EQ(*field, text);

    using V = std::vector<std::string>;
    // The parentheses around V{...} keep the preprocessor from taking the commas in the braces as
    // separators between macro arguments.
    EXPECT_EQ(R::DIES, (V{"Kiệt sức", "Chờ", "Về nhà", "Hồi sinh\nngay\n(1 ngọc)"}));
    EXPECT_EQ(R::MENUME, (V{"Hành trang", "Kỹ năng", "Tiềm năng", "Thông tin", "Trang bị"}));
    EXPECT_EQ(R::CHAR_ORDER, (V{"Thách đấu", "Luyện tập", "Cừu sát", "Kết bạn", "Mời vào bang", "Phục hồi",
                                "Xem thông tin", "Chat riêng", "Mời vào tộc", "Chặn xin vào tộc"}));
    EXPECT_EQ(R::inventory, (V{"Hành", "Trang"}));
    EXPECT_EQ(R::mainTab1,
              (std::vector<V>{{"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Chức", "Năng"}}));
    // The five-tab form puts "Bang Hội" at index 3, which moves "Chức Năng" from index 3 to index
    // 4; code that picks a tab by index has to know which list is in use.
    EXPECT_EQ(R::mainTab2,
              (std::vector<V>{
                  {"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Bang", "Hội"}, {"Chức", "Năng"}}));
    EXPECT_EQ(R::petMainTab,
              (std::vector<V>{{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}, {"Hành", "Trang"}}));
    EXPECT_EQ(R::petMainTab2, (std::vector<V>{{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}}));
    // An ASSERT, since a shorter list would make the indexed reads below run past its end.
    ASSERT_EQ(R::key_skill_qwerty.size(), 10u);
    EXPECT_EQ(R::key_skill_qwerty[0], "Vào\nphím 1");
    EXPECT_EQ(R::key_skill_qwerty[8], "Vào\nphím 9");
    // The last entry breaks the pattern of index plus one: index 8 names key 9, but index 9 names
    // key 0.
    EXPECT_EQ(R::key_skill_qwerty[9], "Vào\nphím 0");
    // Only five entries carry text; the empty ones keep the list at ten, the same length as
    // key_skill_qwerty.
    EXPECT_EQ(R::key_skill, (V{"Vào\nphím 7", "Vào\nphím 8", "Vào\nphím 9", "Vào\nphím 10", "Vào\nphím 11",
                               "", "", "", "", ""}));
    EXPECT_EQ(R::quayso, S1::ModFunc::strModFunc);
    // The address comes from TabObject::linkweb, so the test looks for it in parentheses inside
    // the text instead of repeating the whole sentence.
    EXPECT_NE(R::goToWebForPassword.find("(" + kavira::TabObject::linkweb + ")"), std::string::npos);
    EXPECT_EQ(R::MENUGENDER.size(), 3u);
    EXPECT_EQ(R::hairStyleName.size(), 3u);
    // Three lists of three names each.
    for (const auto& races : R::hairStyleName) EXPECT_EQ(races.size(), 3u);

    // Loading again assigns the same texts.
    const std::string before = R::LOADING;
    // A load that appended instead of assigning would show here as a doubled text.
    R::loadLanguague(0);
    EXPECT_EQ(R::LOADING, before);
}

TEST(Resources, SecondNamesForClientTypeSeven) {
    using R = S1::mResources;
    const int saved = S1::mSystem::clientType;
    R::loadLanguague(0);
    // A copy, not a reference: the next load overwrites the static list, and a reference would end
    // up compared with itself.
    const auto first = R::MENUGENDER;
    S1::mSystem::clientType = 7;
    // Changing the type does not touch texts already in memory; the names are chosen while the
    // table loads.
    R::loadLanguague(0);
    // Holds only if the type in force at the first load was not already 7.
    EXPECT_NE(R::MENUGENDER, first);
    EXPECT_EQ(R::MENUGENDER.size(), 3u);
    // Reached even when a check above fails, because EXPECT does not leave the test.
    S1::mSystem::clientType = saved;
}

}  // namespace
